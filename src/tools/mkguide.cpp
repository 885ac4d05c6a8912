// Build-time generator of the user guide: mkguide <Guida.pdf>. Runs headless
// (QT_QPA_PLATFORM=offscreen) and renders the real screens with sample data.
#include "gui/handbook/guidepdf.h"
#include "gui/handbook/guidepictures.h"
#include "gui/program/screenset.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora_mkguide <Guida.pdf>\n");
        return 2;
    }
    QApplication app(argc, argv);
    ApplyProgramSettings(app);
    QStringList failures;
    const QList<TGuidePicture> pictures = RenderGuidePictures(&failures);
    // A picture that cannot be drawn is left out; the guide is still written.
    for (const QString &f : failures)
        std::fprintf(stderr, "velmora_mkguide: warning: no picture for \"%s\"\n", qPrintable(f));
    QString error;
    if (!WriteGuidePdf(QString::fromLocal8Bit(argv[1]), pictures, &error)) {
        std::fprintf(stderr, "velmora_mkguide: cannot write %s: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    return 0;
}
