#include "fileops/TransformKind.h"

namespace {

struct Row {
    TransformKind kind;
    const char* keyword;
    std::vector<std::string> switches;
};

const std::vector<Row>& rows()
{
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
bool needsWholeWidth(TransformKind kind)
{
    return kind == TransformKind::FlipHorizontal || kind == TransformKind::Rotate270 ||
           kind == TransformKind::Rotate180 || kind == TransformKind::Transverse;
}

bool needsWholeHeight(TransformKind kind)
{
    return kind == TransformKind::FlipVertical || kind == TransformKind::Rotate90 ||
           kind == TransformKind::Rotate180 || kind == TransformKind::Transverse;
}
