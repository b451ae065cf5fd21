/*
 * Maps each transformation to its window keyword and its jpegtran switches through one static
 * table, and answers questions about its geometry. Each geometric kind also has a 2x2 integer
 * matrix, so two turns can be combined into one: for example, the turn that makes an EXIF-oriented
 * picture upright (uprightTransform) followed by the turn the user asked for (composeTransforms).
 * The block-edge helpers say which kinds cannot move a partial right column or bottom row of
 * blocks.
 */
#include "fileops/TransformKind.h"

#include <utility>

namespace {

struct Row {
    TransformKind kind;
    const char* keyword;
    std::vector<std::string> switches;
};

const std::vector<Row>& rows()
{
    // Built once on first call; the three lookups below scan it in order, so each kind and keyword
    // should appear in just one row.
    static const std::vector<Row> r = {
        {TransformKind::Rotate90, "90", {"-rotate", "90"}},
        {TransformKind::Rotate180, "180", {"-rotate", "180"}},
        {TransformKind::Rotate270, "270", {"-rotate", "270"}},
        {TransformKind::FlipHorizontal, "Horizontal", {"-flip", "horizontal"}},
        {TransformKind::FlipVertical, "Vertical", {"-flip", "vertical"}},
        {TransformKind::Transpose, "Transpose", {"-transpose"}},
        {TransformKind::Transverse, "Transverse", {"-transverse"}},
        {TransformKind::Grayscale, "Grayscale", {"-grayscale"}},
        {TransformKind::Trim, "Trim", {"-trim"}},
    };
    return r;
}

} // namespace

// The keyword must match exactly, case included; an unknown keyword gives nullopt.
std::optional<TransformKind> transformFromKeyword(const std::string& keyword)
{
    for (const Row& r : rows())
        if (keyword == r.keyword) return r.kind;
    return std::nullopt;
}

std::string transformKeyword(TransformKind kind)
{
    for (const Row& r : rows())
        if (r.kind == kind) return r.keyword;
    // An empty string or empty switch list means the kind has no row.
    return {};
}

std::vector<std::string> transformSwitches(TransformKind kind)
{
    for (const Row& r : rows())
        if (r.kind == kind) return r.switches;
    return {};
}

bool isGeometric(TransformKind kind)
{
    return kind != TransformKind::Grayscale && kind != TransformKind::Trim;
}

bool swapsSides(TransformKind kind)
{
    return kind == TransformKind::Rotate90 || kind == TransformKind::Rotate270 ||
           kind == TransformKind::Transpose || kind == TransformKind::Transverse;
}

// A partial block at the right or bottom edge stays at an edge where the output can have
// one only when the transformation leaves that edge on the right or bottom.
namespace {

// Where a transformation sends the unit steps right (x) and down (y): the columns of its
// matrix in picture coordinates (y pointing down).
struct Matrix {
    // Matrix [[a, b], [c, d]] with entries in -1..1.
    int a, b, c, d;   // right -> (a, c), down -> (b, d)
    bool operator==(const Matrix&) const = default;
};

// Identity has no entry, so a product equal to identity finds no kind.
constexpr std::pair<TransformKind, Matrix> kMatrices[] = {
    {TransformKind::FlipHorizontal, {-1, 0, 0, 1}}, {TransformKind::FlipVertical, {1, 0, 0, -1}},
    {TransformKind::Rotate180, {-1, 0, 0, -1}},     {TransformKind::Transpose, {0, 1, 1, 0}},
    {TransformKind::Rotate90, {0, -1, 1, 0}},       {TransformKind::Rotate270, {0, 1, -1, 0}},
    {TransformKind::Transverse, {0, -1, -1, 0}},
};

} // namespace

std::optional<TransformKind> uprightTransform(int orientation)
{
    switch (orientation) {
    case 2: return TransformKind::FlipHorizontal;
    case 3: return TransformKind::Rotate180;
    case 4: return TransformKind::FlipVertical;
    case 5: return TransformKind::Transpose;
    case 6: return TransformKind::Rotate90;
    case 7: return TransformKind::Transverse;
    case 8: return TransformKind::Rotate270;
    default: return std::nullopt;
    }
}

std::optional<TransformKind> composeTransforms(TransformKind first, TransformKind then)
{
    auto matrix = [](TransformKind k) {
        for (const auto& [kind, m] : kMatrices)
            if (kind == k) return m;
        // Grayscale and Trim fall back to identity, leaving the other transformation unchanged.
        return Matrix{1, 0, 0, 1};
    };
    const Matrix f = matrix(first), t = matrix(then);
    // Computes then times first. Example: Rotate90 {0,-1,1,0} twice gives {0*0 + -1*1, 0*-1 +
    // -1*0, 1*0 + 0*1, 1*-1 + 0*0} = {-1,0,0,-1}, which is Rotate180.
    const Matrix p{t.a * f.a + t.b * f.c, t.a * f.b + t.b * f.d, t.c * f.a + t.d * f.c,
                   t.c * f.b + t.d * f.d};
    for (const auto& [kind, m] : kMatrices)
        if (m == p) return kind;
    // This is reached, for example, by Rotate90 then Rotate270, or by Grayscale with Trim.
    return std::nullopt;
}

bool needsWholeWidth(TransformKind kind)
{
    // These four are the kinds whose right edge does not stay on the right or the bottom, for
    // example FlipHorizontal puts it on the left.
    return kind == TransformKind::FlipHorizontal || kind == TransformKind::Rotate270 ||
           kind == TransformKind::Rotate180 || kind == TransformKind::Transverse;
}

bool needsWholeHeight(TransformKind kind)
{
    return kind == TransformKind::FlipVertical || kind == TransformKind::Rotate90 ||
           kind == TransformKind::Rotate180 || kind == TransformKind::Transverse;
}
