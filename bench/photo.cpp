// Writes a picture like a camera's, for the start-up benchmark: smooth shades with fine grain,
// which compress as a photo does, where one colour alone would compress to almost nothing.
//
//   photo WIDTH HEIGHT FILE FORMAT     (FORMAT: JPEG or PNG; FILE may have any name)
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::cerr << "usage: photo WIDTH HEIGHT FILE FORMAT\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    QImage image(width, height, QImage::Format_RGB32);
    std::minstd_rand grain(1);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(grain() % 17) - 8;
            line[x] = qRgb(std::clamp(40 + 160 * x / width + noise, 0, 255),
                           std::clamp(60 + 120 * y / height + noise, 0, 255),
                           std::clamp(140 - 80 * x / width + noise, 0, 255));
        }
    }
    QImageWriter writer(argv[3], argv[4]);
    writer.setQuality(90);
    if (!writer.write(image)) {
        std::cerr << "photo: " << qPrintable(writer.errorString()) << '\n';
        return 1;
    }
    return 0;
}
