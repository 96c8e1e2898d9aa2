/*
 * Takes the folder from /proc on Linux, else from Qt.
 */
#include "program_directory.h"

#include <QCoreApplication>

std::filesystem::path program_directory()
{
#ifdef Q_OS_LINUX
    // Keeps a failed read from throwing, so Qt answers instead.
    std::error_code unknown;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", unknown);
    if (!unknown)
        return program.parent_path();
#endif
    return QCoreApplication::applicationDirPath().toStdU16String();
}
