#pragma once

#include <QImage>
#include <QObject>

#include <chrono>
#include <filesystem>

class QSocketNotifier;

// Reads a picture in a process of its own, the program started again as a reader (vespergild-read
// in ps and top), so that no picture, however it is made, costs the program more than a fixed
// budget, and no file system, however slow, holds up the program. The reader opens the file
// without blocking and reads it only where it is a regular file. It may take budget of its own
// processor time (ten times that in AddressSanitizer builds) and 256 MiB of address space beyond
// its start (no limit there); a picture of more than 64 megapixels is refused before anything is
// decoded. It ends with its program and leaves no core file. How much its start takes and which
// pictures the budget lets through, docs/startup.md says.
class PictureReader : public QObject
{
    Q_OBJECT

public:
    // Starts a reader on path, for the picture fitted to 800 by 600 at ratio device pixels for
    // each, turned upright as a JPEG photo's EXIF orientation says. Destroyed before the reader
    // answered, it sends the reader SIGKILL and never waits for it: a reader that a file system
    // holds in the kernel is reaped whenever it ends.
    PictureReader(const std::filesystem::path &path, qreal ratio,
                  std::chrono::seconds budget = std::chrono::seconds(1), QObject *parent = nullptr);
    ~PictureReader() override;

signals:
    // Once, through the event loop: the picture, or null where there is none within the budget. A
    // reader that stalls never answers.
    void read(const QImage &picture);

private:
    void _receive();
    void _answer(const QImage &picture, bool reader_done);
    void _let_go(bool reader_done);

    int pipe_ = -1;
    qint64 reader_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    qint32 header_[3] = {}; // the picture's width, height and format, ahead of its rows
    QImage picture_;
    qsizetype received_ = 0;
    QSize most_;
};

// Whether this process was started as a picture reader. Every program that reads pictures asks
// this first thing in main, and then runs the reader instead of itself:
//
//     if (is_picture_reader(argc, argv))
//         return run_picture_reader(argv);
bool is_picture_reader(int argc, char **argv);
int run_picture_reader(char **argv);
