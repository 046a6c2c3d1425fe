#include "support/TinyWhisperModel.h"

#include <QBuffer>
#include <QFile>
#include <QFloat16>
#include <QIODevice>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace parlo::test {

namespace {

// The file, in order: the magic "ggml"; eleven 32-bit dimensions (vocabulary, audio
// context, width, heads, layers, text context, width, heads, layers, mel bands, file
// type); the mel filter bank (bands, FFT bins, then the floats); the text tokens (count,
// then each as its byte length and bytes; whisper.cpp adds the special tokens itself);
// then every tensor as (dimensions, name length, type, extents, name, data). All
// integers little-endian.
constexpr quint32 magic = 0x67676d6c;
constexpr int vocabulary = 51866; // large-v3's
constexpr int textTokens = 50257; // the ones before the special tokens
constexpr int audioContext = 1500;
constexpr int textContext = 448;
constexpr int melBands = 128;
constexpr int fftBins = 201;
constexpr int f32 = 0;
constexpr int f16 = 1;

// Streams the file to a device in large pieces: a model of large-v3's size is 3 GB.
class Writer {
public:
    Writer(QIODevice& device, quint32 seed)
        : device_(device)
        , state_(seed * 2654435761u + 1)
    {
    }

    void i32(qint32 value) { raw(&value, sizeof value); }
    void u32(quint32 value) { raw(&value, sizeof value); }
    void f(float value) { raw(&value, sizeof value); }
    void bytes(const QByteArray& data) { raw(data.constData(), std::size_t(data.size())); }

    // Uniform in [-scale, scale], from a fixed xorshift sequence.
    float random(float scale)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (float(state_ % 20001) / 10000.0f - 1.0f) * scale;
    }

    void tensor(const std::string& name, std::array<int, 3> shape, int dimensions, int type, float scale, float centre = 0)
    {
        i32(dimensions);
        i32(int(name.size()));
        i32(type);
        for (int i = 0; i < dimensions; ++i)
            i32(shape[std::size_t(i)]);
        bytes(QByteArray::fromStdString(name));
        const qint64 count = qint64(shape[0]) * shape[1] * shape[2];
        for (qint64 i = 0; i < count; ++i) {
            const float value = centre + random(scale);
            if (type == f16) {
                const qfloat16 half(value);
                raw(&half, sizeof half);
            } else {
                f(value);
            }
        }
    }

    // Whether every byte reached the device.
    bool finish()
    {
        flush();
        return ok_;
    }

private:
    static constexpr qsizetype piece = 1 << 20;

    void raw(const void* data, std::size_t size)
    {
        out_.append(static_cast<const char*>(data), qsizetype(size));
        if (out_.size() >= piece)
            flush();
    }

    void flush()
    {
        ok_ = ok_ && device_.write(out_) == out_.size();
        out_.clear();
    }

    QIODevice& device_;
    QByteArray out_;
    quint32 state_;
    bool ok_ = true;
};

} // namespace

QString tinyWhisperToken(int id)
{
    if (id == 220)
        return u" "_s; // whisper.cpp looks the space up by its text
    return QString(QChar(char16_t(0x4E00 + id % 0x5000)));
}

QByteArray TinyWhisperModel::bytes() const
{
    QByteArray all;
    QBuffer buffer(&all);
    buffer.open(QIODevice::WriteOnly);
    writeTo(buffer);
    return all;
}

bool TinyWhisperModel::write(const QString& path) const
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && writeTo(file) && file.flush();
}

bool TinyWhisperModel::writeTo(QIODevice& device) const
{
    Writer w(device, seed);
    const int matrices = fileType == 0 ? f32 : f16;
    const int convolutions = matrices;

    w.u32(magic);
    for (const int value : {vocabulary, audioContext, width, heads, layers, textContext, width, heads, layers, melBands,
                            fileType})
        w.i32(value);

    w.i32(melBands);
    w.i32(fftBins);
    for (int i = 0; i < melBands * fftBins; ++i)
        w.f(0.01f + w.random(0.01f));

    w.i32(textTokens);
    for (int id = 0; id < textTokens; ++id) {
        const QByteArray token = tinyWhisperToken(id).toUtf8();
        w.u32(quint32(token.size()));
        w.bytes(token);
    }

    const auto norm = [&](const std::string& name) {
        w.tensor(name + ".weight", {width, 1, 1}, 1, f32, 0.0f, 1.0f);
        w.tensor(name + ".bias", {width, 1, 1}, 1, f32, 0.0f);
    };
    const auto linear = [&](const std::string& name, int in, int out, bool bias) {
        w.tensor(name + ".weight", {in, out, 1}, 2, matrices, 0.1f);
        if (bias)
            w.tensor(name + ".bias", {out, 1, 1}, 1, f32, 0.01f);
    };
    const auto attention = [&](const std::string& name) {
        linear(name + ".query", width, width, true);
        linear(name + ".key", width, width, false);
        linear(name + ".value", width, width, true);
        linear(name + ".out", width, width, true);
    };
    const auto block = [&](const std::string& prefix, bool cross) {
        norm(prefix + "attn_ln");
        attention(prefix + "attn");
        if (cross) {
            norm(prefix + "cross_attn_ln");
            attention(prefix + "cross_attn");
        }
        norm(prefix + "mlp_ln");
        linear(prefix + "mlp.0", width, 4 * width, true);
        linear(prefix + "mlp.2", 4 * width, width, true);
    };

    w.tensor("encoder.positional_embedding", {width, audioContext, 1}, 2, f32, 0.1f);
    w.tensor("encoder.conv1.weight", {3, melBands, width}, 3, convolutions, 0.1f);
    w.tensor("encoder.conv1.bias", {1, width, 1}, 2, f32, 0.01f);
    w.tensor("encoder.conv2.weight", {3, width, width}, 3, convolutions, 0.1f);
    w.tensor("encoder.conv2.bias", {1, width, 1}, 2, f32, 0.01f);
    for (int i = 0; i < layers; ++i)
        block("encoder.blocks." + std::to_string(i) + ".", false);
    norm("encoder.ln_post");

    w.tensor("decoder.positional_embedding", {width, textContext, 1}, 2, f32, 0.1f);
    w.tensor("decoder.token_embedding.weight", {width, vocabulary, 1}, 2, matrices, 0.1f);
    for (int i = 0; i < layers; ++i)
        block("decoder.blocks." + std::to_string(i) + ".", true);
    norm("decoder.ln");
    return w.finish();
}

} // namespace parlo::test
