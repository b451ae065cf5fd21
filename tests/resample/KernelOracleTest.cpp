// The row kernels against the per-pixel routines they replaced: the same bytes, pad bytes
// included, for every colour and for awkward geometries.
#include "PixelBuffer.h"
#include "ScalarOracle.h"

#include <array>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>

using namespace rstest;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// size bytes that end exactly where a page without access begins: one byte read or written
// past the end stops the test in any build, not only under AddressSanitizer.
class PageEndBuffer {
public:
    explicit PageEndBuffer(size_t size) : size_(size)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        mapped_ = (size + page - 1) / page * page + page;
        base_ = static_cast<uint8_t*>(mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        EXPECT_NE(base_, MAP_FAILED);
        EXPECT_EQ(mprotect(base_ + mapped_ - page, page, PROT_NONE), 0);
        data_ = base_ + mapped_ - page - size;
    }
    ~PageEndBuffer() { munmap(base_, mapped_); }
    PageEndBuffer(const PageEndBuffer&) = delete;
    PageEndBuffer& operator=(const PageEndBuffer&) = delete;
    uint8_t* data() { return data_; }
    std::vector<uint8_t> vec() const { return {data_, data_ + size_}; }

private:
    size_t size_, mapped_;
    uint8_t* base_;
    uint8_t* data_;
};

// One routine run by the library and by its reference on the same source, both into
// destinations prefilled alike: src -> dst, returns the routine's result.
using Run = std::function<int32_t(const uint8_t* src, uint8_t* dst, int32_t stride, int32_t height)>;

void expectSameOnEveryGeometry(const Run& fast, const Run& reference, const std::string& what)
{
    for (int32_t width : {1, 2, 3, 4, 5, 7, 8, 63, 64, 65}) {
        for (int32_t height : {1, 2, 3}) {
            Pixels src(width, height);
            src.randomise(uint32_t(width * 7 + height));
            PageEndBuffer in(src.size()), out(src.size());
            std::memcpy(in.data(), src.data(), src.size());
            std::memset(out.data(), 0xA5, src.size());
            Pixels expected(width, height, 0xA5);
            ASSERT_EQ(fast(in.data(), out.data(), src.stride, height), reference(src.data(), expected.data(), src.stride, height))
                << what;
            ASSERT_EQ(out.vec(), expected.vec()) << what << " width " << width << " height " << height;
        }
    }
}

// Every 24-bit colour once: 4096 x 4096 pixels, no pad bytes. Under the sanitizers, which
// are many times slower, a 1024 x 1024 sample spread over all colours.
constexpr int32_t kSide = kSanitized ? 1024 : 4096;

Pixels everyColour()
{
    Pixels p(kSide, kSide);
    uint8_t* d = p.data();
    for (uint32_t c = 0; c < uint32_t(kSide) * kSide; ++c) {
        const uint32_t v = kSanitized ? (c * 2654435761u) >> 8 : c;
        d[3 * c] = uint8_t(v), d[3 * c + 1] = uint8_t(v >> 8), d[3 * c + 2] = uint8_t(v >> 16);
    }
    return p;
}

size_t firstDifference(const Pixels& a, const Pixels& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (a.data()[i] != b.data()[i]) return i;
    return a.size();
}

} // namespace

TEST(ResampleKernels, ChangeHsvMatchesThePerPixelConversionForEveryColour)
{
    const Pixels src = everyColour();
    Pixels fast(kSide, kSide), reference(kSide, kSide);
    const int settings[][3] = {{0, 0, 0}, {30, -20, 10}, {-180, 100, -100}, {120, 45, 60}, {179, -100, 0}, {-61, 7, -33}};
    for (const auto& s : settings) {
        ASSERT_EQ(lib().changeHSV(src.data(), fast.data(), src.stride, src.height, s[0], s[1], s[2]), 1);
        ASSERT_EQ(oracle::changeHSV(src.data(), reference.data(), src.stride, src.height, s[0], s[1], s[2]), 1);
        const size_t at = firstDifference(fast, reference);
        ASSERT_EQ(at, fast.size()) << "changes " << s[0] << " " << s[1] << " " << s[2] << ": colour (b, g, r) = ("
                                   << int(src.data()[at / 3 * 3]) << ", " << int(src.data()[at / 3 * 3 + 1]) << ", "
                                   << int(src.data()[at / 3 * 3 + 2]) << ")";
    }
}

TEST(ResampleKernels, ChangeHsvMatchesOnEveryGeometry)
{
    for (const auto& s : {std::array<int, 3>{25, 30, -10}, std::array<int, 3>{-170, -100, 100}}) {
        expectSameOnEveryGeometry(
            [&](const uint8_t* in, uint8_t* out, int32_t stride, int32_t h) {
                return lib().changeHSV(in, out, stride, h, s[0], s[1], s[2]);
            },
            [&](const uint8_t* in, uint8_t* out, int32_t stride, int32_t h) {
                return oracle::changeHSV(in, out, stride, h, s[0], s[1], s[2]);
            },
            "changeHSV");
    }
}

TEST(ResampleKernels, SaturateMatchesTheNineTableSums)
{
    const Pixels src = everyColour();
    Pixels fast(kSide, kSide), reference(kSide, kSide);
    // 1e6 makes table entries too large for the packed sums: the plain path then runs.
    for (float factor : {1.0f, 0.0f, -1.0f, 1.3f, 3.0f, -3.0f, 0.37f, 1e6f}) {
        const std::string what = "saturate " + std::to_string(factor);
        expectSameOnEveryGeometry(
            [&](const uint8_t* in, uint8_t* out, int32_t stride, int32_t h) {
                return lib().saturate(in, out, stride, h, factor);
            },
            [&](const uint8_t* in, uint8_t* out, int32_t stride, int32_t h) {
                return oracle::saturate(in, out, stride, h, factor);
            },
            what);
        ASSERT_EQ(lib().saturate(src.data(), fast.data(), src.stride, src.height, factor), 1);
        oracle::saturate(src.data(), reference.data(), src.stride, src.height, factor);
        ASSERT_EQ(firstDifference(fast, reference), fast.size()) << what;
    }
}
