#include "support/TinyWhisperModel.h"

#include <QBuffer>
#include <QFile>
#include <QFloat16>
#include <QIODevice>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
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

    // Every value is random around `centre`, unless `fixed` gives it (by its index, the
    // first extent running fastest).
    void tensor(const std::string& name, std::array<int, 3> shape, int dimensions, int type, float scale,
                float centre = 0, const std::function<std::optional<float>(qint64)>& fixed = {})
    {
        i32(dimensions);
        i32(int(name.size()));
        i32(type);
        for (int i = 0; i < dimensions; ++i)
            i32(shape[std::size_t(i)]);
        bytes(QByteArray::fromStdString(name));
        const qint64 count = qint64(shape[0]) * shape[1] * shape[2];
        for (qint64 i = 0; i < count; ++i) {
            float value = centre + random(scale);
            if (fixed)
                value = fixed(i).value_or(value);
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

// whisper.cpp's ids of large-v3's special tokens.
constexpr int endOfText = 50257;
constexpr int transcribeTask = 50360;
constexpr int noTimestamps = 50364;
constexpr int firstTimestamp = 50365; // <|0.00|>

// Row k of the 64 × 64 Sylvester-Hadamard matrix: ±1, rows orthogonal, every row but the
// first with mean 0 (so a layer norm leaves it as it is).
float hadamard(int row, int column)
{
    return std::popcount(unsigned(row & column)) % 2 == 0 ? 1.0f : -1.0f;
}

// The decoder of a scripted model as a chain: every token of the chain has its own
// Hadamard row as embedding, and the one MLP maps the row of each token to the row of
// the token after it, so that the logits of the next token stand far above all others
// whatever the audio (the attention adds nothing). The task token leads to <|0.00|>,
// which (like <|notimestamps|>) leads to the text, whose last token leads to the end.
class Chain {
public:
    explicit Chain(const QString& text)
    {
        std::vector<int> tokens;
        for (const QChar ideograph : text)
            tokens.push_back(int(ideograph.unicode()) - 0x4E00);
        link(transcribeTask, firstTimestamp);
        link(firstTimestamp, tokens.front());
        link(noTimestamps, tokens.front());
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
            link(tokens[i], tokens[i + 1]);
        link(tokens.back(), endOfText);
        code(endOfText);
    }

    static constexpr int width = 64;
    static constexpr int hidden = 4 * width;
    static constexpr float gain = 100; // how far the next token's row outweighs this one's

    std::optional<float> embedding(qint64 index) const
    {
        const auto found = codes_.find(int(index / width));
        if (found == codes_.end())
            return std::nullopt;
        return hadamard(found->second, int(index % width));
    }
    // The MLP's first layer: unit j fires (at 64 − 32) on the row of link j's token only.
    std::optional<float> up(qint64 index) const
    {
        const auto unit = std::size_t(index / width);
        return unit < links_.size() ? hadamard(codes_.at(links_[unit].first), int(index % width)) : 0.0f;
    }
    std::optional<float> upBias(qint64 index) const { return std::size_t(index) < links_.size() ? -32.0f : 0.0f; }
    // The second layer: a firing unit adds the next token's row, `gain` times.
    std::optional<float> down(qint64 index) const
    {
        const auto unit = std::size_t(index % hidden);
        if (unit >= links_.size())
            return 0.0f;
        return gain / 32 * hadamard(codes_.at(links_[unit].second), int(index / hidden));
    }

private:
    void code(int token)
    {
        if (!codes_.contains(token))
            codes_.emplace(token, int(codes_.size()) + 1);
    }
    void link(int from, int to)
    {
        code(from);
        code(to);
        links_.emplace_back(from, to);
    }

    std::map<int, int> codes_; // token → Hadamard row
    std::vector<std::pair<int, int>> links_;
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

    const std::optional<Chain> chain = script.isEmpty() ? std::nullopt : std::optional<Chain>(Chain(script));
    const auto zero = [](qint64) { return std::optional<float>(0.0f); };
    // Only the decoder is scripted; its attention then adds nothing.
    const auto scripted = [&](const std::string& name, std::function<std::optional<float>(qint64)> value) {
        return chain && name.rfind("decoder.", 0) == 0 ? value : std::function<std::optional<float>(qint64)>();
    };

    const auto norm = [&](const std::string& name) {
        w.tensor(name + ".weight", {width, 1, 1}, 1, f32, 0.0f, 1.0f);
        w.tensor(name + ".bias", {width, 1, 1}, 1, f32, 0.0f);
    };
    using Values = std::function<std::optional<float>(qint64)>;
    const auto linear = [&](const std::string& name, int in, int out, bool bias, Values weights = {},
                            Values biases = {}) {
        w.tensor(name + ".weight", {in, out, 1}, 2, matrices, 0.1f, 0, weights);
        if (bias)
            w.tensor(name + ".bias", {out, 1, 1}, 1, f32, 0.01f, 0, biases);
    };
    const auto attention = [&](const std::string& name) {
        linear(name + ".query", width, width, true);
        linear(name + ".key", width, width, false);
        linear(name + ".value", width, width, true);
        linear(name + ".out", width, width, true, scripted(name, zero), scripted(name, zero));
    };
    const auto block = [&](const std::string& prefix, bool cross) {
        norm(prefix + "attn_ln");
        attention(prefix + "attn");
        if (cross) {
            norm(prefix + "cross_attn_ln");
            attention(prefix + "cross_attn");
        }
        norm(prefix + "mlp_ln");
        linear(prefix + "mlp.0", width, 4 * width, true, scripted(prefix, [&](qint64 i) { return chain->up(i); }),
               scripted(prefix, [&](qint64 i) { return chain->upBias(i); }));
        linear(prefix + "mlp.2", 4 * width, width, true, scripted(prefix, [&](qint64 i) { return chain->down(i); }),
               scripted(prefix, zero));
    };

    w.tensor("encoder.positional_embedding", {width, audioContext, 1}, 2, f32, 0.1f);
    w.tensor("encoder.conv1.weight", {3, melBands, width}, 3, convolutions, 0.1f);
    w.tensor("encoder.conv1.bias", {1, width, 1}, 2, f32, 0.01f);
    w.tensor("encoder.conv2.weight", {3, width, width}, 3, convolutions, 0.1f);
    w.tensor("encoder.conv2.bias", {1, width, 1}, 2, f32, 0.01f);
    for (int i = 0; i < layers; ++i)
        block("encoder.blocks." + std::to_string(i) + ".", false);
    norm("encoder.ln_post");

    w.tensor("decoder.positional_embedding", {width, textContext, 1}, 2, f32, 0.1f, 0, scripted("decoder.", zero));
    w.tensor("decoder.token_embedding.weight", {width, vocabulary, 1}, 2, matrices, 0.1f, 0,
             scripted("decoder.", [&](qint64 i) { return chain->embedding(i); }));
    for (int i = 0; i < layers; ++i)
        block("decoder.blocks." + std::to_string(i) + ".", true);
    norm("decoder.ln");
    return w.finish();
}

} // namespace parlo::test
