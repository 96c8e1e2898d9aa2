#pragma once

#include <QSplashScreen>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

// The folder that holds the running program, as the file system names it: its very bytes, which
// need not be text in any encoding.
std::filesystem::path program_directory();

// The start-up splash screen, staying on top of other windows. Its picture is "splash.png" from
// the directory that directory() gives, scaled smoothly to fit 800 by 600; a plain dark 800 by 600
// picture when that entry holds no image that can be read within the budget of picture_reader.h
// (only regular files, or links to them, are read); or, when there is no such entry, a dark 800 by
// 600 picture with a skull drawn in text. The names go on top. The window shows the picture whole
// and in its proportions within what the desktop's panels leave of the screen, smaller where it
// must be, and the messages in the desktop's font, made smaller where the maker's name leaves them
// too little room. Once closed, the splash gives back its picture and its native window; the
// object lives on.
//
// Any failure while composing it prints "Splash error: " and its description as one line on
// standard output and gives null: start-up goes on without a splash.
std::unique_ptr<QSplashScreen>
create_splash(const std::function<std::filesystem::path()> &directory = program_directory);

// Shows splash and puts the four start-up messages on it at quarter steps of 5400 ms, the first as
// soon as the event loop runs.
void show_splash(QSplashScreen &splash);

// Puts message on splash, at the bottom of the picture, centred, in white.
void _show_message(QSplashScreen &splash, const QString &message);
