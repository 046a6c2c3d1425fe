/*
 * Checks a whisper.cpp model file before it is loaded. open reads the header, then the mel filter
 * table and vocabulary, then every tensor record, and sorts each failure into missing, truncated
 * or foreign; message gives the user's text for each. Reader keeps its position against the file's
 * size, so a read past the end counts as truncation while an impossible value counts as foreign.
 * The header's dimensions must match large-v3, and expectedTensors derives from them the name,
 * shape and type of each tensor the file must hold exactly once. On success the stream is rewound
 * and returned with the dimensions.
 */
#include "platform/whisper/WhisperModelFile.h"

#include <QFile>

#include <ggml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace parlo::platform::WhisperModelFile {

namespace {

constexpr std::uint32_t magic = 0x67676d6c; // "ggml"
// What the decoding relies on: large-v3's vocabulary (100 languages) and mel bands, and
// the 30-second window of 1,500 audio and 448 text positions.
constexpr int largeV3Vocabulary = 51866;
constexpr int largeV3MelBands = 128;
constexpr int audioPositions = 1500;
constexpr int textPositions = 448;
// Filter-table bins per mel band that readFiltersAndVocabulary requires.
constexpr int fftBins = 201;
// These bounds make header and record values beyond them foreign before they size loops, lists or
// reads.
constexpr int widest = 4096;
constexpr int mostLayers = 64;
constexpr int mostHeads = 64;
constexpr std::uint32_t longestToken = 1024;
constexpr int longestName = 256;

// Base file types, compared with fileType modulo GGML_QNT_VERSION_FACTOR.
constexpr int f16File = 1;
constexpr int q5File = 8;

struct Expected {
    // Extents in ggml order, with the fastest first and unused trailing ones set to 1.
    std::array<std::int64_t, 3> shape;
    ggml_type type;
};

std::int64_t bytesOf(const Expected& tensor)
{
    // Dividing before multiplying needs whole blocks, which plausible's blocksFit guarantees for
    // Q5 rows. Example: an F16 1280×1280 matrix has block size 1 and 2 bytes per value, which
    // gives 3,276,800 bytes.
    const std::int64_t elements = tensor.shape[0] * tensor.shape[1] * tensor.shape[2];
    return elements / ggml_blck_size(tensor.type) * std::int64_t(ggml_type_size(tensor.type));
}

std::string named(const char* pattern, int layer)
{
    std::string name(pattern);
    // Replaces the first %d; for example "encoder.blocks.%d." with 3 gives "encoder.blocks.3.".
    // Every caller passes a pattern containing %d.
    name.replace(name.find("%d"), 2, std::to_string(layer));
    return name;
}

// Every tensor whisper.cpp expects of a model with these dimensions.
std::map<std::string, Expected> expectedTensors(const Dimensions& d)
{
    // Large matrices are Q5_0 in a q5 file and F16 otherwise. Vectors and positional embeddings
    // stay F32, and convolution kernels stay F16, in either kind of file.
    const ggml_type weights = (d.fileType % GGML_QNT_VERSION_FACTOR) == q5File ? GGML_TYPE_Q5_0 : GGML_TYPE_F16;
    const ggml_type convolutions = GGML_TYPE_F16;
    const std::int64_t a = d.audioWidth;
    const std::int64_t t = d.textWidth;
    std::map<std::string, Expected> tensors;
    const auto add = [&](std::string name, std::array<std::int64_t, 3> shape, ggml_type type) {
        tensors.emplace(std::move(name), Expected{shape, type});
    };
    const auto vector = [&](std::string name, std::int64_t n) { add(std::move(name), {n, 1, 1}, GGML_TYPE_F32); };
    const auto matrix = [&](std::string name, std::int64_t columns, std::int64_t rows) {
        add(std::move(name), {columns, rows, 1}, weights);
    };

    add("encoder.positional_embedding", {a, d.audioContext, 1}, GGML_TYPE_F32);
    // The kernel is 3 wide over the mel bands, with one kernel per output channel of width a.
    add("encoder.conv1.weight", {3, d.melBands, a}, convolutions);
    add("encoder.conv1.bias", {1, a, 1}, GGML_TYPE_F32);
    add("encoder.conv2.weight", {3, a, a}, convolutions);
    add("encoder.conv2.bias", {1, a, 1}, GGML_TYPE_F32);
    vector("encoder.ln_post.weight", a);
    vector("encoder.ln_post.bias", a);
    // Builds one transformer layer: its MLP and self-attention, plus cross-attention with the same
    // shapes for decoder layers. w is the layer's width.
    const auto block = [&](const char* prefix, int layer, std::int64_t w, bool cross) {
        const std::string p = named(prefix, layer);
        vector(p + "mlp_ln.weight", w);
        vector(p + "mlp_ln.bias", w);
        matrix(p + "mlp.0.weight", w, 4 * w);
        vector(p + "mlp.0.bias", 4 * w);
        matrix(p + "mlp.2.weight", 4 * w, w);
        vector(p + "mlp.2.bias", w);
        const auto attention = [&](const std::string& a) {
            vector(a + "_ln.weight", w);
            vector(a + "_ln.bias", w);
            matrix(a + ".query.weight", w, w);
            vector(a + ".query.bias", w);
            // Keys carry no bias, so no key.bias is expected, and a file holding one is foreign.
            matrix(a + ".key.weight", w, w);
            matrix(a + ".value.weight", w, w);
            vector(a + ".value.bias", w);
            matrix(a + ".out.weight", w, w);
            vector(a + ".out.bias", w);
        };
        attention(p + "attn");
        if (cross)
            attention(p + "cross_attn");
    };
    for (int i = 0; i < d.audioLayers; ++i)
        block("encoder.blocks.%d.", i, a, false);

    add("decoder.positional_embedding", {t, d.textContext, 1}, GGML_TYPE_F32);
    // One row of width t per vocabulary entry.
    matrix("decoder.token_embedding.weight", t, d.vocabulary);
    vector("decoder.ln.weight", t);
    vector("decoder.ln.bias", t);
    for (int i = 0; i < d.textLayers; ++i)
        block("decoder.blocks.%d.", i, t, true);
    return tensors;
}

bool within(int value, int low, int high)
{
    // Inclusive at both ends.
    return value >= low && value <= high;
}

bool plausible(const Dimensions& d)
{
    // fileType packs the base type plus version × GGML_QNT_VERSION_FACTOR. F16 files must carry
    // version 0, and Q5 files must carry the current GGML_QNT_VERSION. Example: with a factor of
    // 1000 and version 2, fileType 2008 is a Q5 file.
    const int base = d.fileType % GGML_QNT_VERSION_FACTOR;
    const int version = d.fileType / GGML_QNT_VERSION_FACTOR;
    const bool typeKnown = (base == f16File && version == 0) || (base == q5File && version == GGML_QNT_VERSION);
    // 5-bit blocks hold 32 values: every row of a quantised matrix must fill whole blocks.
    const bool blocksFit = base != q5File || d.audioWidth % ggml_blck_size(GGML_TYPE_Q5_0) == 0;
    // Equal encoder and decoder widths that divide evenly by their head counts, together with
    // bounded layer counts, keep expectedTensors' shapes and loops sane.
    return typeKnown && blocksFit && d.vocabulary == largeV3Vocabulary && d.melBands == largeV3MelBands
        && d.audioContext == audioPositions && d.textContext == textPositions && d.audioWidth == d.textWidth
        && within(d.audioWidth, 1, widest) && within(d.audioHeads, 1, mostHeads) && within(d.textHeads, 1, mostHeads)
        && d.audioWidth % d.audioHeads == 0 && d.textWidth % d.textHeads == 0 && within(d.audioLayers, 1, mostLayers)
        && within(d.textLayers, 1, mostLayers);
}

// Reads through the file, telling a short read (truncated) from a wrong value (foreign).
class Reader {
public:
    // Does not own the stream. size is the file's length from fstat and bounds every read.
    Reader(std::FILE* file, std::int64_t size)
        : file_(file)
        , size_(size)
    {
    }

    std::int64_t position() const { return position_; }
    std::int64_t left() const { return size_ - position_; }

    template <typename T>
    bool read(T& value)
    {
        // The length check fails a read past the size before fread is tried. Any failure leaves
        // position_ unchanged.
        if (left() < std::int64_t(sizeof(T)) || std::fread(&value, sizeof(T), 1, file_) != 1)
            return false;
        position_ += std::int64_t(sizeof(T));
        return true;
    }

    bool readBytes(std::string& bytes, std::size_t count)
    {
        // bytes is resized even when the read then fails; callers discard it in that case.
        bytes.resize(count);
        if (left() < std::int64_t(count) || (count > 0 && std::fread(bytes.data(), 1, count, file_) != count))
            return false;
        position_ += std::int64_t(count);
        return true;
    }

    bool skip(std::int64_t count)
    {
        // A negative count is refused.
        if (count < 0 || left() < count)
            return false;
        // Short stretches (tokens) are read past: a seek would drop the read buffer.
        if (count <= std::int64_t(sizeof scratch_)) {
            if (count > 0 && std::fread(scratch_, 1, std::size_t(count), file_) != std::size_t(count))
                return false;
        } else if (fseeko(file_, off_t(position_ + count), SEEK_SET) != 0) {
            return false;
        }
        position_ += count;
        return true;
    }

private:
    std::FILE* file_;
    std::int64_t size_;
    std::int64_t position_ = 0;
    char scratch_[4096];
};

core::Expected<Dimensions, Problem> readHeader(Reader& in)
{
    std::uint32_t fileMagic = 0;
    std::array<std::int32_t, 11> fields {};
    // The magic is read first, then eleven int32 fields in the order of Dimensions' members.
    if (!in.read(fileMagic))
        return core::unexpected(Problem::truncated);
    if (fileMagic != magic)
        return core::unexpected(Problem::foreign);
    for (std::int32_t& field : fields) {
        if (!in.read(field))
            return core::unexpected(Problem::truncated);
    }
    const Dimensions d{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                       fields[6], fields[7], fields[8], fields[9], fields[10]};
    // Dimensions that don't fit large-v3's layout or the bounds above mean the file is foreign,
    // though it is complete.
    if (!plausible(d))
        return core::unexpected(Problem::foreign);
    return d;
}

std::optional<Problem> readFiltersAndVocabulary(Reader& in, const Dimensions& d)
{
    std::int32_t bands = 0;
    std::int32_t bins = 0;
    if (!in.read(bands) || !in.read(bins))
        return Problem::truncated;
    // The counts must match before their table is skipped. Example: 128 bands × 201 bins × 4 bytes
    // skips 102,912 bytes.
    if (bands != d.melBands || bins != fftBins)
        return Problem::foreign;
    // The product is formed in 64 bits.
    if (!in.skip(std::int64_t(bands) * bins * std::int64_t(sizeof(float))))
        return Problem::truncated;

    std::int32_t tokens = 0;
    if (!in.read(tokens))
        return Problem::truncated;
    // There can be at most one token per vocabulary entry, and at least one.
    if (!within(tokens, 1, d.vocabulary))
        return Problem::foreign;
    for (std::int32_t i = 0; i < tokens; ++i) {
        std::uint32_t length = 0;
        if (!in.read(length))
            return Problem::truncated;
        if (length > longestToken)
            return Problem::foreign;
        // A token's bytes are skipped, not kept.
        if (!in.skip(length))
            return Problem::truncated;
    }
    return std::nullopt;
}

std::optional<Problem> readTensors(Reader& in, const Dimensions& d)
{
    const std::map<std::string, Expected> expected = expectedTensors(d);
    std::set<std::string> seen;
    // Records follow one another up to the file's end: dimensions, name length, type, extents,
    // name, then data.
    while (in.left() > 0) {
        std::int32_t dimensions = 0;
        std::int32_t nameLength = 0;
        std::int32_t type = 0;
        if (!in.read(dimensions) || !in.read(nameLength) || !in.read(type))
            return Problem::truncated;
        if (!within(dimensions, 1, 3) || !within(nameLength, 1, longestName))
            return Problem::foreign;
        // Missing extents stay 1, so a vector read with one dimension equals {n, 1, 1}.
        std::array<std::int64_t, 3> shape {1, 1, 1};
        for (int i = 0; i < dimensions; ++i) {
            std::int32_t extent = 0;
            if (!in.read(extent))
                return Problem::truncated;
            shape[std::size_t(i)] = extent;
        }
        std::string name;
        if (!in.readBytes(name, std::size_t(nameLength)))
            return Problem::truncated;
        const auto found = expected.find(name);
        // An unknown name, a repeated one (the set insert fails), or a wrong shape or type is
        // foreign.
        if (found == expected.end() || !seen.insert(name).second || found->second.shape != shape
            || type != int(found->second.type))
            return Problem::foreign;
        // The data size comes from the expected tensor, which the record has just been shown to
        // match.
        if (!in.skip(bytesOf(found->second)))
            return Problem::truncated;
    }
    // Names are unique and all expected, so equal counts mean every tensor was present. Fewer
    // means the file ended early.
    if (seen.size() != expected.size())
        return Problem::truncated;
    return std::nullopt;
}

} // namespace

QString message(Problem problem)
{
    // Each case returns the user's text for that problem; a value outside the enum gives an empty
    // string.
    switch (problem) {
    case Problem::missing:
        return QStringLiteral("Whisperのモデルファイルが見つかりません。再度準備してください。");
    case Problem::truncated:
        return QStringLiteral("Whisperのモデルファイルが途中で切れています。再度準備してください。");
    case Problem::foreign:
        return QStringLiteral("Whisperのモデルファイルの形式が正しくありません。再度準備してください。");
    }
    return {};
}

core::Expected<Checked, Problem> open(const QString& path)
{
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, which is reported as foreign; every other
    // open failure is missing. O_CLOEXEC keeps the descriptor out of child processes.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return core::unexpected(errno == ELOOP ? Problem::foreign : Problem::missing);
    File file(fdopen(descriptor, "rb"));
    // When fdopen fails, no stream owns the descriptor, so it is closed here.
    if (!file) {
        ::close(descriptor);
        return core::unexpected(Problem::missing);
    }
    struct stat status {};
    // Only a regular file is checked, and its st_size bounds the Reader.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return core::unexpected(Problem::missing);

    Reader in(file.get(), std::int64_t(status.st_size));
    auto header = readHeader(in);
    if (!header)
        return core::unexpected(header.error());
    if (const auto problem = readFiltersAndVocabulary(in, *header))
        return core::unexpected(*problem);
    if (const auto problem = readTensors(in, *header))
        return core::unexpected(*problem);
    // The checks leave the stream at its end; rewinding lets the caller read the file from the
    // start.
    if (fseeko(file.get(), 0, SEEK_SET) != 0)
        return core::unexpected(Problem::missing);
    return Checked{std::move(file), *header};
}

} // namespace parlo::platform::WhisperModelFile
