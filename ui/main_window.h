#pragma once

#include "julian.h"

#include <QMainWindow>

#include <chrono>
#include <functional>

class QCheckBox;
class QLabel;

// The program's one window: six buttons, each showing the next event of its kind after the
// present moment, and a check box that chooses UTC over local time for the next press.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    using Clock = std::function<astro::instant()>;

    // now gives the present moment at each press.
    explicit MainWindow(Clock now = astro::utc_now, QWidget *parent = nullptr);

public slots:
    void show_full_moon();
    void show_new_moon();
    void show_summer_solstice();
    void show_autumnal_equinox();
    void show_winter_solstice();
    void show_spring_equinox();

private:
    using Prediction = std::chrono::sys_seconds (*)(astro::instant);
    void show_event(Prediction predict, const QString &prefix);
    // Has screen readers speak text, politely.
    void announce(const QString &text);

    Clock clock;
    QLabel *result;
    QCheckBox *use_utc_checkbox;
    QWidget *notice = nullptr; // tells each answer where the toolkit has no announcements
};
