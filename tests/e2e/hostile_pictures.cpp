// Writes the pictures that once cost the program gigabytes or seconds, each small on disk but
// large to decode, into a folder:
//
//   hostile_pictures FOLDER
//
// A picture already in FOLDER is left as it is: the build empties FOLDER whenever this program
// changes. Every picture is of one colour, 30, 60, 120.
#include "png_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <functional>

namespace {

const QColor photo(30, 60, 120);

QByteArray jpeg(QSize size, bool progressive)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(photo);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

const QByteArray rgb = QByteArray::fromHex("1e3c78");

// Each with what makes it costly.
const QList<std::pair<const char *, std::function<QByteArray()>>> pictures = {
    // 800 by 600, and 50 compressed text chunks of 7.9 MB each once inflated.
    {"text-chunks.png",
     [] {
         QByteArray text = "Comment" + QByteArray(2, '\0') + png_zlib(QByteArray(7'900'000, 'a'));
         return png_file(800, 600, 8, 2, false, rgb, png_chunk("zTXt", text).repeated(50));
     }},
    {"grey-64mp.png", [] { return png_file(8000, 8000, 8, 0, false, QByteArray(1, '\x40')); }},
    {"interlaced-64mp.png", [] { return png_file(8000, 8000, 8, 6, true, rgb + '\xff'); }},
    {"rgb16-48mp.png",
     [] { return png_file(8000, 6000, 16, 2, false, QByteArray::fromHex("1e1e3c3c7878")); }},
    {"progressive-64mp.jpg", [] { return jpeg({8000, 8000}, true); }},
    // 800 by 600 and 98 MB of comment segments, each as long as a segment can be.
    {"comments.jpg",
     [] {
         QByteArray bytes = jpeg({800, 600}, false);
         const QByteArray comment = QByteArray::fromHex("fffeffff") + QByteArray(65533, 'a');
         bytes.insert(2, comment.repeated(1500));
         return bytes;
     }},
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hostile_pictures FOLDER\n");
        return 2;
    }
    const QDir folder(QFile::decodeName(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    for (const auto &[name, make] : pictures) {
        if (folder.exists(name))
            continue;
        QSaveFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(make()) < 0 || !file.commit()) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file.fileName()),
                         qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
