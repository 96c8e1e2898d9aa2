#pragma once

#include <QImage>

#include <chrono>
#include <filesystem>

// The splash picture is read by a process of its own: the program started again as a reader. So
// no picture, however it is made, costs the program more than a fixed budget. The reader may take
// 256 MiB of address space beyond what it holds once started and once it has found the picture's
// decoder (the toolkit's libraries, and the image format plugins installed, with theirs), and 1 s
// of its own processor time, which the kernel counts and ends it at. Only that time counts: on a
// busy machine the reader waits its turn for a processor as long as it takes, and reads as far as
// on an idle one. A reader that stalls, whose threads have neither run nor waited to run for 2 s,
// is given up: it waits on a file whose open or read blocks (a stalled network mount), or has been
// stopped. A picture that needs more, a file that never ends and one that stalls the reader all
// give a null image, as an unreadable picture does. The reader's warnings go nowhere: an
// unreadable picture is no error. A SIGTERM or SIGINT caught by catch_termination_signals() ends
// the wait at once. How large the reader's start is, and which pictures the budget lets through
// (bench/startup.sh), docs/startup.md says.
//
// The program never waits for a reader that it has given up on: the kernel may hold one for as
// long as a file system does not answer. It is reaped once it ends. A reader ends with its
// program, whatever ends that, leaves no core file, and shows in ps and top as vespergild-read.
//
// Where no pipe or process can be had, the picture is not read. Under an emulator of another
// architecture that the kernel does not know, the program cannot start itself again, and reads the
// picture itself, bounded by the allocation limit of 256 MiB that it sets for the decoded picture
// alone.

// The picture in path, fitted to 800 by 600 at ratio device pixels for each of those, turned
// upright as a JPEG photo's EXIF orientation says; null when it cannot be read within the budget,
// budget of the reader's processor time (at least a second), or the reader stalls. A picture of
// more than 64 megapixels (8000 by 8000) is refused before anything is decoded.
// Baseline JPEGs, and plain 8-bit colour PNGs where the toolkit can (Qt 6.4; Qt 6.8 cannot), are
// decoded at the size shown; the rest are decoded whole, or as their decoder must, within the
// budget.
QImage read_picture(const std::filesystem::path &path, qreal ratio,
                    std::chrono::seconds budget = std::chrono::seconds(1));

// Whether this process was started as a picture reader. Every program that reads pictures asks
// this first thing in main, and then runs the reader instead of itself:
//
//     if (is_picture_reader(argc, argv))
//         return run_picture_reader(argv);
bool is_picture_reader(int argc, char **argv);
int run_picture_reader(char **argv);
