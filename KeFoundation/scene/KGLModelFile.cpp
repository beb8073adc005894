// The readers and the writer of model files (see KGLModel.h). Every reader works on the whole
// file in memory and checks each count against the bytes that remain before it allocates.

#include "scene/KGLModel.h"

#include "core/KData.h"
#include "core/KDebug.h"
#include "core/KMutableData.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr size_t kNativeHeader = 3 + 4 + KGLModel::kLayoutBytes + 4 + 4;

// A model that a draw can use safely, or null with a line saying why not.
KSmartPtr<KGLModel> checked(KSmartPtr<KGLModel> model, const char* format) {
    if (model && !model->isConsistent()) {
        debugPrint("KGLModelLoader: %s model file names vertices or attributes it does not hold", format);
        return nullptr;
    }
    return model;
}

KSmartPtr<KGLModel> badIndex(const char* format) {
    debugPrint("KGLModelLoader: %s model file has a face with a vertex it does not hold", format);
    return nullptr;
}

// Whether the line holds the text at the byte offset.
bool textAt(const std::string& line, size_t offset, const char* literal) {
    const size_t size = std::strlen(literal);
    return line.size() >= offset + size && line.compare(offset, size, literal) == 0;
}

KSmartPtr<KGLModel> truncated(const char* format) {
    debugPrint("KGLModelLoader: %s model file is truncated or corrupt", format);
    return nullptr;
}

}  // namespace

void KGLModel::layoutToBytes(const KGLVertexLayout& layout, uint8_t out[kLayoutBytes]) {
    KByteWriter w(out, kLayoutBytes);
    w.u32le(uint32_t(layout.kind));
    w.u32le(uint32_t(layout.stride));
    for (int32_t i = 0; i < 11; ++i)
        w.u32le(uint32_t(layout.components[i]));
    w.f32le(layout.lodThreshold);
    w.u8(layout.verticesChangeOften ? 1 : 0);
    w.u8(layout.indicesChangeOften ? 1 : 0);
    w.u8(uint8_t(layout.groupCount));
    w.zeros(1);
    w.u32le(uint32_t(layout.groupSkip));
    w.zeros(kLayoutBytes - w.size());
}

KGLVertexLayout KGLModel::layoutFromBytes(const uint8_t in[kLayoutBytes]) {
    KGLVertexLayout layout;
    KByteReader fields(in, kLayoutBytes);
    layout.kind = fields.s32le();
    layout.stride = fields.s32le();
    for (int32_t i = 0; i < 11; ++i)
        layout.components[i] = fields.s32le();
    layout.lodThreshold = fields.f32le();
    layout.verticesChangeOften = fields.u8() != 0;
    layout.indicesChangeOften = fields.u8() != 0;
    layout.groupCount = fields.u8();
    fields.skip(1);
    layout.groupSkip = fields.s32le();
    return layout;
}

KSmartPtr<KGLModel> KGLModel::modelWithFileData(KData* data) {
    if (!data || data->length() == 0)
        return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(data->bytes());
    const uint64_t length = data->length();
    if (length >= 3 && std::memcmp(bytes, "K3D", 3) == 0)
        return modelWithNativeData(data);
    if (length >= 4 && std::memcmp(bytes, "ply\n", 4) == 0)
        return modelWithPLYData(data);
    return modelWith3DSData(data);
}

// ------------------------------------------------------------------------------------- native

KSmartPtr<KMutableData> KGLModel::nativeData(KGLModel* model) {
    if (!model)
        return nullptr;
    KByteWriter w;
    w.bytes("K3D", 3);
    w.u32le(4);
    uint8_t layout[kLayoutBytes];
    layoutToBytes(model->m_layout, layout);
    w.bytes(layout, kLayoutBytes);
    // Whole vertices only: the reader finds the indices after vertex count x stride floats.
    const uint32_t vertices = model->vertexCount();
    const size_t floats = size_t(vertices) * size_t(std::max(model->m_layout.stride, 0));
    w.u32le(vertices);
    w.u32le(uint32_t(model->indexCount()));
    for (size_t i = 0; i < floats; ++i)
        w.f32le(model->m_vertices[i]);
    for (uint32_t index : model->m_indices)
        w.u32le(index);
    KSmartPtr<KMutableData> out = KMutableData::mutableData();
    out->appendBytes(w.data(), w.size());
    return out;
}

KSmartPtr<KGLModel> KGLModel::modelWithNativeData(KData* data) {
    if (!data)
        return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(data->bytes());
    const uint64_t length = data->length();
    if (length < kNativeHeader || std::memcmp(bytes, "K3D", 3) != 0)
        return truncated("native");
    KByteReader in(bytes, length);
    const uint32_t indexWidth = in.u32leAt(3) == 2 ? 2 : 4;
    const KGLVertexLayout layout = layoutFromBytes(bytes + 7);
    const uint32_t vertexCount = in.u32leAt(71);
    const uint32_t indexCount = in.u32leAt(75);
    if (layout.stride < 0 || layout.stride > kMaxStride || (layout.stride == 0 && (vertexCount || indexCount)))
        return truncated("native");
    const uint64_t floats = uint64_t(vertexCount) * uint64_t(layout.stride);
    const uint64_t needed = kNativeHeader + floats * 4 + uint64_t(indexCount) * indexWidth;
    if (needed > length)
        return truncated("native");

    KSmartPtr<KGLModel> model = modelWithLayout(layout);
    std::vector<float> vertices(floats);
    in.skip(kNativeHeader);
    for (float& value : vertices)
        value = in.f32le();
    model->setVertices(std::move(vertices), true);
    std::vector<uint32_t> indices(indexCount);
    for (uint32_t& index : indices)
        index = indexWidth == 2 ? in.u16le() : in.u32le();
    model->setIndices(std::move(indices));
    return checked(model, "native");
}

// ---------------------------------------------------------------------------------------- PLY

namespace {

// The decimal number at the start of the text, up to a space or the end; saturates.
uint64_t headerNumber(const std::string& line, size_t from) {
    uint64_t value = 0;
    for (size_t i = from; i < line.size() && line[i] != ' '; ++i) {
        if (line[i] < '0' || line[i] > '9')
            break;
        value = std::min<uint64_t>(value * 10 + uint64_t(line[i] - '0'), UINT32_MAX);
    }
    return value;
}

// A value beyond the float range becomes an infinity (converting it directly is undefined).
float toFloat(double value) {
    if (value > double(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    if (value < -double(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

// The data section's tokens, split at runs of spaces and line feeds.
class PLYTokens {
public:
    PLYTokens(const char* at, const char* end) : m_at(at), m_end(end) {}
    // False when the data has no further token.
    bool next(double* value) {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n'))
            ++m_at;
        if (m_at == m_end)
            return false;
        const char* start = m_at;
        while (m_at < m_end && *m_at != ' ' && *m_at != '\n')
            ++m_at;
        // strtod needs a terminated text; tokens are short, anything long is not a number.
        const std::string token(start, size_t(std::min<ptrdiff_t>(m_at - start, 64)));
        char* parsed = nullptr;
        const double number = std::strtod(token.c_str(), &parsed);
        *value = parsed == token.c_str() ? 0.0 : number;
        return true;
    }

private:
    const char* m_at;
    const char* m_end;
};

}  // namespace

KSmartPtr<KGLModel> KGLModel::modelWithPLYData(KData* data) {
    if (!data)
        return nullptr;
    const char* text = static_cast<const char*>(data->bytes());
    const uint64_t length = data->length();
    // The "ply" line and the format line take the first 21 bytes.
    constexpr uint64_t kHeaderStart = 21;
    KGLVertexLayout layout;
    layout.initDefault();
    // A file that ends within those two lines declares nothing: an empty model.
    if (length <= kHeaderStart)
        return modelWithVerticesAndIndices(std::vector<float>(), std::vector<uint32_t>(), true, layout);
    std::vector<double> divisors;
    uint64_t vertexCount = 0;
    uint64_t faceCount = 0;
    uint64_t at = kHeaderStart;
    bool ended = false;
    while (at < length && !ended) {
        const char* lineEnd = static_cast<const char*>(std::memchr(text + at, '\n', size_t(length - at)));
        if (!lineEnd)
            break;
        const std::string line(text + at, size_t(lineEnd - (text + at)));
        at = uint64_t(lineEnd - text) + 1;
        if (line == "end_header") {
            ended = true;
        } else if (!line.empty() && line[0] == 'e') {
            if (textAt(line, 8, "vertex "))
                vertexCount = headerNumber(line, 15);
            else  // a line that ends before the count's place names no faces
                faceCount = line.size() > 13 ? headerNumber(line, 13) : 0;
        } else if (!line.empty() && line[0] == 'p') {
            double divisor = 0;
            if (textAt(line, 9, "float ")) {
                divisor = 1;
            } else if (textAt(line, 9, "uchar ")) {
                divisor = 255;
            } else if (textAt(line, 9, "list ")) {
                continue;
            } else {
                debugPrint("KGLModelLoader warning: unsupported property type, skipping");
                continue;
            }
            const std::string name = line.size() > 15 ? line.substr(15) : std::string();
            int32_t attribute = -1;
            if (name == "x" || name == "y" || name == "z")
                attribute = 0;
            else if (name == "nx" || name == "ny" || name == "nz")
                attribute = 1;
            else if (name == "s" || name == "t")
                attribute = 2;
            else if (name == "red" || name == "green" || name == "blue")
                attribute = 5;
            if (attribute < 0) {
                debugPrint("KGLModelLoader warning: unsupported property name, skipping");
                continue;
            }
            layout.components[attribute] += 1;
            layout.stride += 1;
            divisors.push_back(divisor);
        }
    }
    if (!ended)
        return truncated("PLY");

    // Every token takes at least one byte and a separator, so the counts cannot ask for more
    // values than the data can hold; this bounds the arrays by the file's size.
    const uint64_t floats = vertexCount * uint64_t(layout.stride);
    const uint64_t values = floats + faceCount * 4;
    if (values > (length - at + 1) / 2 + 1)
        return truncated("PLY");

    std::vector<float> vertices(floats);
    std::vector<uint32_t> indices(faceCount * 3);
    PLYTokens tokens(text + at, text + length);
    double value = 0;
    for (uint64_t i = 0; i < floats; ++i) {
        if (!tokens.next(&value))
            return truncated("PLY");
        vertices[i] = toFloat(value / divisors[i % divisors.size()]);
    }
    for (uint64_t face = 0; face < faceCount; ++face) {
        // The face's vertex count: only triangles are read.
        if (!tokens.next(&value))
            return truncated("PLY");
        for (int corner = 0; corner < 3; ++corner) {
            if (!tokens.next(&value))
                return truncated("PLY");
            const double index = std::trunc(value);
            if (!(index >= 0 && index < double(UINT32_MAX)))
                return badIndex("PLY");
            indices[face * 3 + uint64_t(corner)] = uint32_t(index);
        }
    }
    return checked(modelWithVerticesAndIndices(std::move(vertices), std::move(indices), true, layout), "PLY");
}

// ---------------------------------------------------------------------------------- 3D Studio

KSmartPtr<KGLModel> KGLModel::modelWith3DSData(KData* data) {
    if (!data)
        return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(data->bytes());
    const uint64_t length = data->length();
    const KByteReader in(bytes, length);

    std::vector<float> positions;
    std::vector<float> mapping;
    std::vector<uint32_t> faces;
    bool haveFaces = false;
    uint64_t at = 0;
    while (at < length) {
        if (length - at < 6)
            return truncated("3D Studio");
        const uint16_t identifier = in.u16leAt(at);
        const uint64_t chunkLength = in.u32leAt(at + 2);
        // A chunk shorter than its header would not move the walk on.
        if (chunkLength < 6 || chunkLength > length - at)
            return truncated("3D Studio");
        const uint64_t body = at + 6;
        const uint64_t end = at + chunkLength;
        switch (identifier) {
        case 0x4D4D:
        case 0x3D3D:
        case 0x4100:
            at = body;
            break;
        case 0x4000: {
            // The object's name: up to and with a zero byte, at most 20 bytes.
            uint64_t name = body;
            while (name < end && name - body < 20 && bytes[name] != 0)
                ++name;
            if (name < end && name - body < 20)
                ++name;
            at = name;
            break;
        }
        case 0x4110: {
            if (end - body < 2)
                return truncated("3D Studio");
            const uint16_t count = in.u16leAt(body);
            if (uint64_t(count) * 12 > end - body - 2)
                return truncated("3D Studio");
            positions.assign(size_t(count) * 3, 0);
            for (size_t i = 0; i < positions.size(); ++i)
                positions[i] = in.f32leAt(body + 2 + 4 * i);
            at = body + 2 + uint64_t(count) * 12;
            break;
        }
        case 0x4120: {
            if (haveFaces) {
                // Only the first face list counts; later ones are passed over whole.
                at = end;
                break;
            }
            if (end - body < 2)
                return truncated("3D Studio");
            const uint16_t count = in.u16leAt(body);
            if (uint64_t(count) * 8 > end - body - 2)
                return truncated("3D Studio");
            faces.resize(size_t(count) * 3);
            for (size_t face = 0; face < count; ++face)
                for (size_t corner = 0; corner < 3; ++corner)
                    faces[face * 3 + corner] = in.u16leAt(body + 2 + 8 * face + 2 * corner);
            haveFaces = count > 0;
            at = body + 2 + uint64_t(count) * 8;
            break;
        }
        case 0x4140: {
            if (end - body < 2)
                return truncated("3D Studio");
            const uint16_t count = in.u16leAt(body);
            if (uint64_t(count) * 8 > end - body - 2)
                return truncated("3D Studio");
            mapping.assign(size_t(count) * 2, 0);
            for (size_t i = 0; i < mapping.size(); ++i)
                mapping[i] = in.f32leAt(body + 2 + 4 * i);
            at = body + 2 + uint64_t(count) * 8;
            break;
        }
        default:
            at = end;
            break;
        }
    }

    const size_t vertexCount = positions.size() / 3;
    // A face naming a vertex the file does not hold (faces without any vertex list among them)
    // would have the draw read past the vertex buffer: such a file gives no model.
    for (uint32_t index : faces)
        if (index >= vertexCount)
            return badIndex("3D Studio");
    // x, y, z, the normal and u, v; a vertex past the mapping list gets u = v = 0.
    std::vector<float> vertices(vertexCount * 8, 0);
    for (size_t i = 0; i < vertexCount; ++i) {
        std::memcpy(&vertices[i * 8], &positions[i * 3], 3 * sizeof(float));
        if (i * 2 + 1 < mapping.size()) {
            vertices[i * 8 + 6] = mapping[i * 2];
            vertices[i * 8 + 7] = mapping[i * 2 + 1];
        }
    }
    // Area-weighted face normals of counter-clockwise triangles, summed per vertex.
    for (size_t face = 0; face + 2 < faces.size(); face += 3) {
        const float* p0 = &positions[faces[face] * 3];
        const float* p1 = &positions[faces[face + 1] * 3];
        const float* p2 = &positions[faces[face + 2] * 3];
        const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        for (size_t corner = 0; corner < 3; ++corner)
            for (size_t axis = 0; axis < 3; ++axis)
                vertices[faces[face + corner] * 8 + 3 + axis] += n[axis];
    }
    for (size_t i = 0; i < vertexCount; ++i) {
        float* n = &vertices[i * 8 + 3];
        const float size = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A vertex that no face uses keeps the zero normal.
        if (size > 0 && std::isfinite(size))
            for (size_t axis = 0; axis < 3; ++axis)
                n[axis] /= size;
    }

    KGLVertexLayout layout;
    layout.initDefault();
    layout.stride = 8;
    layout.components[0] = 3;
    layout.components[1] = 3;
    layout.components[2] = 2;
    KSmartPtr<KGLModel> model = modelWithLayout(layout);
    model->setVertices(std::move(vertices), true);
    model->setIndices(std::move(faces));
    return checked(model, "3D Studio");
}
