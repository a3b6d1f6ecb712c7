// Writes every picture the LCD can show, rendered exactly as the program
// renders them at scale 1, as PNG files: <dir>/a-0.png .. c-6.png and the
// faces as skin-0.png .. skin-4.png. The window tests read the screen by
// comparing it with these.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

#include "parts/lcd.h"
#include "platform/pictures.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIR\n", argv[0]);
        return 2;
    }
    // Rendering needs no screen; never open a window on the tester's display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    tw::Pictures pictures;
    if (auto error = pictures.load(1.0)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    const struct {
        tw::GlyphSet set;
        const char* prefix;
    } sets[] = {{tw::GlyphSet::a, "a"}, {tw::GlyphSet::b, "b"}, {tw::GlyphSet::c, "c"}, {tw::GlyphSet::skin, "skin"}};
    int written = 0;
    for (const auto& s : sets) {
        for (int i = 0; i < tw::setCount(s.set); ++i) {
            const tw::Picture p{s.set, static_cast<int8_t>(i)};
            const QImage image = pictures.pixmap(p).toImage().convertToFormat(QImage::Format_RGBA8888);
            const QString file = QStringLiteral("%1/%2-%3.png").arg(dir, QLatin1String(s.prefix)).arg(i);
            if (image.isNull() || !image.save(file, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d pictures written to %s\n", written, argv[1]);
    return EXIT_SUCCESS;
}
