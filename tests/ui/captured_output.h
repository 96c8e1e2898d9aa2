/*
 * Points a stream's file descriptor at a temporary file and later puts the original back, so
 * output that bypasses the stream's buffer is caught too.
 */
#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include <unistd.h>

// Catches what the process writes to standard output or standard error while it lives.
class CapturedOutput
{
public:
    explicit CapturedOutput(std::FILE *captured)
        : stream(captured)
        , fd(fileno(captured))
    {
        if (!file.open())
            throw std::runtime_error("cannot open a temporary file to capture output in: " +
                                     file.errorString().toStdString());
        // Text buffered before the capture must go to the old destination, not into the file.
        flush();
        saved = dup(fd);
        dup2(file.handle(), fd);
    }
    ~CapturedOutput() { restore(); }

    // Everything written so far; ends the capture.
    QByteArray text()
    {
        restore();
        // The duplicated descriptor shares its offset with the file, so writing has left it at the
        // end.
        file.seek(0);
        return file.readAll();
    }

private:
    void flush()
    {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stream);
    }
    void restore()
    {
        if (saved < 0)
            return;
        // Flushed while the descriptor still leads to the file; otherwise the last buffered text
        // would escape the capture.
        flush();
        dup2(saved, fd);
        close(saved);
        saved = -1;
    }

    std::FILE *stream;
    int fd;
    int saved = -1;
    QTemporaryFile file;
};
