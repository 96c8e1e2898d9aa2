#include <QImageIOPlugin>

#include <sys/mman.h>

// An image format plugin that reads nothing, but, like those that bring decoders of their own,
// takes much address space once loaded: 192 MiB, reserved and never touched. It claims PNG files,
// so the toolkit loads it whenever it looks for a PNG decoder, and finds that it cannot read them.
namespace {
[[maybe_unused]] const void *const reserved =
    mmap(nullptr, size_t(192) << 20, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
}

class HeavyImagePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "heavy_image_plugin.json")

public:
    Capabilities capabilities(QIODevice *, const QByteArray &) const override { return {}; }
    QImageIOHandler *create(QIODevice *, const QByteArray &) const override { return nullptr; }
};

#include "heavy_image_plugin.moc"
