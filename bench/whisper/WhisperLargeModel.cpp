// Writes model files of the exact large-v3 shapes with random weights for the large
// benchmark: "ggml-large-v3-shapes-f16.bin" (16-bit floats, 3.1 GB) and, quantised from it
// by whisper.cpp's own quantiser, "ggml-large-v3-shapes-q5_0.bin" (1.1 GB). Files already
// there are kept.
#include "support/TinyWhisperModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString f16Name = u"ggml-large-v3-shapes-f16.bin"_s;
const QString q5Name = u"ggml-large-v3-shapes-q5_0.bin"_s;

// Writes beside the file first, so an interrupted run leaves no file of the final name.
bool writeModel(const QString& path)
{
    const QString partial = path + u".part"_s;
    if (!parlo::test::TinyWhisperModel::largeV3().write(partial))
        return false;
    QFile::remove(path);
    return QFile::rename(partial, path);
}

bool quantise(const QString& from, const QString& to)
{
    const QString partial = to + u".part"_s;
    QProcess quantiser;
    quantiser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    quantiser.setStandardOutputFile(QProcess::nullDevice());
    quantiser.start(QStringLiteral(PARLO_WHISPER_QUANTIZE), {from, partial, u"q5_0"_s});
    if (!quantiser.waitForFinished(-1) || quantiser.exitStatus() != QProcess::NormalExit || quantiser.exitCode() != 0)
        return false;
    QFile::remove(to);
    return QFile::rename(partial, to);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s FOLDER\nWrites %s and %s into FOLDER (kept when there).\n", argv[0],
                     qPrintable(f16Name), qPrintable(q5Name));
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const QString f16 = folder.absoluteFilePath(f16Name);
    const QString q5 = folder.absoluteFilePath(q5Name);
    if (!QFileInfo::exists(f16)) {
        std::fprintf(stderr, "writing %s\n", qPrintable(f16));
        if (!writeModel(f16)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(f16));
            return 1;
        }
    }
    if (!QFileInfo::exists(q5)) {
        std::fprintf(stderr, "quantising to %s\n", qPrintable(q5));
        if (!quantise(f16, q5)) {
            std::fprintf(stderr, "could not quantise to %s\n", qPrintable(q5));
            return 1;
        }
    }
    std::printf("%s\n%s\n", qPrintable(f16), qPrintable(q5));
    return 0;
}
