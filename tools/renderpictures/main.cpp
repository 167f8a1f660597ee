// Renders the canvas's SVG pictures into the files the program loads:
//   zv_renderpictures <output folder> <source.svg>=<name.png|name.jpg> ...
// Each picture keeps its SVG size; ".jpg" names are written as JPEG on white,
// the others as PNG with their transparency.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

// Takes the pictures one after another: a pair that cannot be split, read or written is reported
// on stderr and counted, and the loop goes on, so a single run names the failed pictures together.
// The exit code is 2 for too few arguments, 1 when the folder cannot be made or a picture failed,
// and 0 otherwise.
int main(int argc, char** argv)
{
    // Has to precede QGuiApplication, which chooses its platform plugin while it is constructed;
    // "offscreen" lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zv_renderpictures <output folder> <source.svg>=<name> ...\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "zv_renderpictures: cannot make %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The last '=' splits the pair, so the source path may hold one itself: "a=b.svg=c.png"
        // gives "a=b.svg" and "c.png". No '=' (-1) and an empty source (0) are both refused.
        const qsizetype eq = arg.lastIndexOf(u'=');
        if (eq <= 0) {
            std::fprintf(stderr, "zv_renderpictures: not <source>=<name>: %s\n", argv[i]);
            ++failures;
            continue;
        }
        const QString source = arg.left(eq);
        const QString name = arg.mid(eq + 1);
        QSvgRenderer svg(source);
        if (!svg.isValid() || svg.defaultSize().isEmpty()) {
            std::fprintf(stderr, "zv_renderpictures: cannot read %s\n", qPrintable(source));
            ++failures;
            continue;
        }
        const bool jpeg = name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
        QImage image(svg.defaultSize(), jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        image.fill(jpeg ? Qt::white : Qt::transparent);
        {
            // The inner scope destroys the painter, which ends painting on the image before it is
            // saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter);
        }
        const QString target = out.filePath(name);
        // JPEG is saved at quality 90; -1 leaves PNG at Qt's default.
        if (!image.save(target, jpeg ? "JPEG" : "PNG", jpeg ? 90 : -1)) {
            std::fprintf(stderr, "zv_renderpictures: cannot write %s\n", qPrintable(target));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
