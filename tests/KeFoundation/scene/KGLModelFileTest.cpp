// Model files: the native format (round trip, 16-bit indices), the PLY subset (types, names,
// faces), the 3D Studio subset (normals, several objects), and a table of damaged files that must
// give no model rather than a model a draw would read past.
#include "../DescriptorCapture.h"

#include "scene/KGLModel.h"

#include "core/KData.h"
#include "core/KMutableData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds model files in memory and loads them through KGLModel::modelWithFileData, checking the
// arrays, the layout and the box that come back, or that no model comes back. The put functions
// append little-endian values to a byte vector; nativeFile and the chunk builders stack on them,
// and PLY files are plain strings. bytesOf turns either form into the KData that the loader takes.
// The builders do not check that counts and contents agree, so the damaged files come from the
// same code as the good ones, by odd arguments or by patching single bytes at known offsets.
KSmartPtr<KData> bytesOf(const std::string& text) { return KData::dataWithBytes(text.data(), text.size()); }

KSmartPtr<KData> bytesOf(const std::vector<uint8_t>& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

// Low byte first: 0x4110 is appended as 0x10, 0x41. The order is fixed by the shifts, so the files
// come out the same whatever the byte order of the host.
void putU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// Appends four bytes, lowest first, with shifts of 0, 8, 16 and 24; a chunk length of 86 becomes
// 56 00 00 00 in hexadecimal.
void putU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

void putFloat(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    // The bit pattern is copied rather than the value converted, so infinities and negative zeros
    // would survive, and memcpy avoids reading a float through an integer pointer.
    std::memcpy(&bits, &value, 4);
    putU32(out, bits);
}

// A native file: the layout of stride 3 with 3 position floats unless given.
std::vector<uint8_t> nativeFile(uint32_t indexWidth, const std::vector<float>& floats, uint32_t vertexCount,
                                const std::vector<uint32_t>& indices, int32_t stride = 3, int32_t positions = 3) {
    // The header is 3 tag bytes, 4 of index width, the layout, 4 of vertex count and 4 of index
    // count; the floats and then the indices follow without padding.
    std::vector<uint8_t> out = {'K', '3', 'D'};
    putU32(out, indexWidth);
    KGLVertexLayout layout;
    layout.initDefault();
    layout.stride = stride;
    layout.components[0] = positions;
    uint8_t bytes[KGLModel::kLayoutBytes];
    // The layout is written by the model's own serialiser, so these files follow its field order
    // without repeating it here.
    KGLModel::layoutToBytes(layout, bytes);
    out.insert(out.end(), bytes, bytes + KGLModel::kLayoutBytes);
    // The vertex count is the caller's and is not derived from the floats, which lets a test
    // declare more or fewer vertices than it supplies.
    putU32(out, vertexCount);
    putU32(out, uint32_t(indices.size()));
    for (float f : floats)
        putFloat(out, f);
    for (uint32_t index : indices) {
        // The width field is written as given, but any width other than 2 gets four-byte indices.
        // Width 3 thus makes a file with an unusual field and ordinary 32-bit data.
        if (indexWidth == 2)
            putU16(out, uint16_t(index));
        else
            putU32(out, index);
    }
    return out;
}

struct Chunk {
    uint16_t identifier;
    std::vector<uint8_t> body;
};

// A chunk whose length counts its header, its body and its sub-chunks.
std::vector<uint8_t> chunk(uint16_t identifier, const std::vector<uint8_t>& body,
                           const std::vector<std::vector<uint8_t>>& children = {}) {
    // The body goes before the sub-chunks, which object() relies on to put the name ahead of its
    // mesh chunk.
    std::vector<uint8_t> inner = body;
    for (const std::vector<uint8_t>& child : children)
        inner.insert(inner.end(), child.begin(), child.end());
    std::vector<uint8_t> out;
    putU16(out, identifier);
    // The 6 is the header itself, a two-byte identifier and a four-byte length. A list of one
    // vertex has a body of 2 + 12 bytes and so a length of 20.
    putU32(out, uint32_t(inner.size() + 6));
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

// The count comes from the floats by whole division, so xyz should hold a multiple of three;
// leftover floats would still be written but not counted. Three vertices give a body of 2 + 36
// bytes.
std::vector<uint8_t> vertexList(const std::vector<float>& xyz) {
    std::vector<uint8_t> body;
    putU16(body, uint16_t(xyz.size() / 3));
    for (float f : xyz)
        putFloat(body, f);
    return chunk(0x4110, body);
}

// corners must hold a multiple of three, since the loop reads i + 1 and i + 2 without a check. A
// face takes 8 bytes, three corners and a flags word.
std::vector<uint8_t> faceList(const std::vector<uint16_t>& corners) {
    std::vector<uint8_t> body;
    putU16(body, uint16_t(corners.size() / 3));
    for (size_t i = 0; i < corners.size(); i += 3) {
        putU16(body, corners[i]);
        putU16(body, corners[i + 1]);
        putU16(body, corners[i + 2]);
        // The value is not zero on purpose of the check: a loader that took this word for a corner
        // would get 7, which no face list here uses as an index.
        putU16(body, 7);  // flags
    }
    return chunk(0x4120, body);
}

// The pair count is independent of the vertex list, so a mapping list can be shorter than the
// vertices it belongs to.
std::vector<uint8_t> mappingList(const std::vector<float>& uv) {
    std::vector<uint8_t> body;
    putU16(body, uint16_t(uv.size() / 2));
    for (float f : uv)
        putFloat(body, f);
    return chunk(0x4140, body);
}

// The name keeps its terminating zero, hence the + 1; the sub-chunks start right after it, so a
// loader has to scan the name to find them.
std::vector<uint8_t> object(const char* name, const std::vector<std::vector<uint8_t>>& meshChunks) {
    std::vector<uint8_t> body(name, name + std::strlen(name) + 1);
    return chunk(0x4000, body, {chunk(0x4100, {}, meshChunks)});
}

// Nests the objects two levels deep. Without objects the file is just two headers, 12 bytes, with
// the outer length 12 and the inner one 6.
std::vector<uint8_t> file3DS(const std::vector<std::vector<uint8_t>>& objects) {
    return chunk(0x4D4D, {}, {chunk(0x3D3D, {}, objects)});
}

// The users wrap this in std::string before adding literals, because two C strings cannot be
// joined with +.
const char* kPLYStart = "ply\nformat ascii 1.0\n";

}  // namespace

TEST(KGLModelFileTest, NativeRoundTripKeepsLayoutAndArrays) {
    KGLVertexLayout layout;
    // 9 becomes the layout's kind, which is checked again after loading.
    layout.init(9);
    // Five floats a vertex: three of position and two in component 2. The 15 floats below are
    // therefore three vertices.
    layout.stride = 5;
    layout.components[0] = 3;
    layout.components[2] = 2;
    layout.verticesChangeOften = true;
    layout.lodThreshold = 2.5f;
    const float floats[15] = {0, 0, 0, 0, 1, 4, 0, 0, 1, 1, 0, -2, 3, 0, 0};
    const uint32_t indices[3] = {2, 1, 0};
    // The false asks for no bounding box, so the box seen on the loaded model cannot have come
    // from this one.
    KSmartPtr<KGLModel> model = KGLModel::modelWithData(floats, 15, indices, 3, false, layout);
    KSmartPtr<KMutableData> bytes = KGLModel::nativeData(model);
    // 79 is the header: 3 + 4 + 4 + 4 bytes around a 64-byte layout. With 60 bytes of floats and
    // 12 of indices the file has 151 bytes.
    ASSERT_EQ(bytes->length(), 79u + 15 * 4 + 3 * 4);

    KSmartPtr<KGLModel> back = KGLModel::modelWithFileData(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->vertices(), model->vertices());
    EXPECT_EQ(back->indices(), model->indices());
    // The layouts are compared in serialised form, since a memcmp of the structs could also
    // compare padding bytes.
    uint8_t written[KGLModel::kLayoutBytes];
    uint8_t read[KGLModel::kLayoutBytes];
    KGLModel::layoutToBytes(model->layout(), written);
    KGLModel::layoutToBytes(back->layout(), read);
    EXPECT_EQ(std::memcmp(written, read, sizeof written), 0);
    EXPECT_EQ(back->layout().kind, 9);
    EXPECT_EQ(back->layout().lodThreshold, 2.5f);
    EXPECT_TRUE(back->layout().verticesChangeOften);
    // The box is made again from the positions.
    EXPECT_EQ(back->boundingBox().y, -2);
    // The positions are (0, 0, 0), (4, 0, 0) and (0, -2, 3), so x spans 0 to 4, y -2 to 0 and z 0
    // to 3.
    EXPECT_EQ(back->boundingBox().width, 4);
    EXPECT_EQ(back->boundingBox().height, 2);
    EXPECT_EQ(back->boundingBox().depth, 3);

    // Floats beyond the last whole vertex are not written, so the indices are found again.
    const float ragged[7] = {1, 1, 1, 2, 2, 2, 9};
    // Both indices name whole vertices; the seventh float of ragged belongs to none.
    const uint32_t two[2] = {0, 1};
    KGLVertexLayout three = layout;
    // Stride and components have to agree, so component 2 is dropped along with its two floats.
    three.stride = 3;
    three.components[2] = 0;
    KSmartPtr<KGLModel> partial = KGLModel::modelWithData(ragged, 7, two, 2, true, three);
    KSmartPtr<KGLModel> partialBack = KGLModel::modelWithFileData(KGLModel::nativeData(partial));
    ASSERT_TRUE(partialBack);
    // 7 / 3 gives 2 whole vertices, so 6 floats are kept. Had the seventh been written, the reader
    // would look for the indices four bytes too early.
    EXPECT_EQ(partialBack->vertexFloatCount(), 6u);
    EXPECT_EQ(partialBack->indices(), (std::vector<uint32_t>{0, 1}));
}

TEST(KGLModelFileTest, NativeIndicesOfTwoBytesAreWidened) {
    const std::vector<float> floats(12, 0.5f);
    // The width of 3 shows that anything but 2 is read as four-byte indices.
    for (uint32_t width : {2u, 4u, 3u}) {
        KSmartPtr<KGLModel> model = KGLModel::modelWithFileData(bytesOf(nativeFile(width, floats, 4, {1, 2, 3})));
        ASSERT_TRUE(model) << width;
        EXPECT_EQ(model->indices(), (std::vector<uint32_t>{1, 2, 3})) << width;
        EXPECT_EQ(model->vertexFloatCount(), 12u);
    }
    // No indices is a valid model, not a damaged one.
    KSmartPtr<KGLModel> none = KGLModel::modelWithFileData(bytesOf(nativeFile(4, floats, 4, {})));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->indexCount(), 0u);
}

TEST(KGLModelFileTest, PLYPropertiesBecomeTheLayout) {
    const std::string colours = std::string(kPLYStart) +
                                "comment made by hand\n"
                                "element vertex 1\n"
                                "property float x\nproperty float y\nproperty float z\n"
                                "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                                "element face 0\n"
                                "property list uchar int vertex_indices\n"
                                "end_header\n"
                                "1 2 3 255 0 51\n";
    // The unsigned char colours are scaled by 1/255: 255 becomes 1 and 51 becomes 0.2.
    KSmartPtr<KGLModel> model = KGLModel::modelWithFileData(bytesOf(colours));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->vertexFloatCount(), 6u);
    const std::vector<float> expected = {1, 2, 3, 1, 0, 0.2f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(model->vertices()[i], expected[i]) << i;
    // Three position floats plus three colour floats; the colours end up in component 5.
    EXPECT_EQ(model->layout().stride, 6);
    EXPECT_EQ(model->layout().components[0], 3);
    EXPECT_EQ(model->layout().components[5], 3);
    EXPECT_EQ(model->layout().kind, 1);
    EXPECT_EQ(model->indexCount(), 0u);

    // A token that is no number reads as 0; one past the float range as an infinity.
    const std::string odd = std::string(kPLYStart) +
                            "element vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                            "end_header\n1e300 -1e300 what\n";
    // The first two tokens are numbers that a double can hold and a float cannot.
    KSmartPtr<KGLModel> extremes = KGLModel::modelWithFileData(bytesOf(odd));
    ASSERT_TRUE(extremes);
    EXPECT_EQ(extremes->vertices()[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(extremes->vertices()[1], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(extremes->vertices()[2], 0);
}

TEST(KGLModelFileTest, PLYSkipsWhatItCannotReadAndSaysSo) {
    // A double x is skipped: its values are taken for y and z, which follow it.
    const std::string doubled = std::string(kPLYStart) +
                                "element vertex 2\n"
                                "property double x\nproperty float y\nproperty float z\nproperty float alpha\n"
                                "end_header\n"
                                "7 8\n9 10\n";
    // The capture has to start before the load to see the warnings, and it is stopped before the
    // assertions so that their messages reach the real output.
    DescriptorCapture capture(STDOUT_FILENO);
    KSmartPtr<KGLModel> model = KGLModel::modelWithFileData(bytesOf(doubled));
    const std::string printed = capture.stop();
    ASSERT_TRUE(model);
    // Only y and z remain: x is dropped for its type and alpha for its name. Each line of the data
    // therefore holds two values, giving (7, 8) and (9, 10).
    EXPECT_EQ(model->layout().stride, 2);
    EXPECT_EQ(model->vertices(), (std::vector<float>{7, 8, 9, 10}));
    EXPECT_NE(printed.find("KGLModelLoader warning: unsupported property type, skipping"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("KGLModelLoader warning: unsupported property name, skipping"), std::string::npos)
        << printed;
}

TEST(KGLModelFileTest, PLYFacesAreTrianglesOnly) {
    // The quad's fourth index is read as the next face's vertex count.
    const std::string faces = std::string(kPLYStart) + "element vertex 3\n"
                                                       "property float x\nproperty float y\nproperty float z\n"
                                                       "element face 2\n"
                                                       "property list uchar int vertex_indices\n"
                                                       "end_header\n"
                                                       "0 0 0\n1 0 0\n0 1 0\n"
                                                       "4 0 1 2 3\n 1   2\n0\n";
    // The face numbers are read as one stream in which line breaks mean nothing: 4 | 0 1 2 and
    // then 3 | 1 2 0. The leading count is read, but three indices are taken either way.
    KSmartPtr<KGLModel> model = KGLModel::modelWithFileData(bytesOf(faces));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->indices(), (std::vector<uint32_t>{0, 1, 2, 1, 2, 0}));
    EXPECT_EQ(model->boundingBox().width, 1);
    EXPECT_EQ(model->boundingBox().height, 1);
}

TEST(KGLModelFileTest, APLYElementLineWithoutACountNamesNoFaces) {
    // A later element line too short to hold a count takes the face count back to none.
    const std::string file = std::string(kPLYStart) + "element vertex 3\n"
                                                      "property float x\nproperty float y\nproperty float z\n"
                                                      "element face 1\n"
                                                      "property list uchar int vertex_indices\n"
                                                      "element face\n"
                                                      "end_header\n"
                                                      "0 0 0\n1 0 0\n0 1 0\n"
                                                      "3 0 1 2\n";
    // The face line in the data is left unread, and the vertices still load.
    KSmartPtr<KGLModel> model = KGLModel::modelWithFileData(bytesOf(file));
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->indices().empty());
}

TEST(KGLModelFileTest, ThreeDStudioNormalsAndObjects) {
    // One counter-clockwise triangle in the z = 0 plane with its mapping list.
    const std::vector<uint8_t> single = file3DS({object(
        "tri", {vertexList({0, 0, 0, 1, 0, 0, 0, 1, 0}), faceList({0, 1, 2}), mappingList({0, 0, 1, 0, 0, 1})})});
    KSmartPtr<KGLModel> model = KGLModel::modelWithFileData(bytesOf(single));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->vertexCount(), 3u);
    // Three floats of position, three of normal and two of texture coordinates, in that order.
    EXPECT_EQ(model->layout().stride, 8);
    EXPECT_EQ(model->layout().components[1], 3);
    EXPECT_EQ(model->layout().components[2], 2);
    for (uint32_t i = 0; i < 3; ++i) {
        // Floats 3 to 5 of a vertex are its normal. The edges (1, 0, 0) and (0, 1, 0) have the
        // cross product (0, 0, 1), which all three corners share.
        const float* v = &model->vertices()[i * 8];
        EXPECT_EQ(v[3], 0) << i;
        EXPECT_EQ(v[4], 0) << i;
        EXPECT_EQ(v[5], 1) << i;
    }
    EXPECT_EQ(model->vertices()[8 + 6], 1);   // u of vertex 1
    EXPECT_EQ(model->vertices()[16 + 7], 1);  // v of vertex 2
    EXPECT_EQ(model->indices(), (std::vector<uint32_t>{0, 1, 2}));

    // The second object's vertices with the first object's faces; a vertex without a face keeps
    // a zero normal, and one past the mapping list zero texture coordinates.
    const std::vector<uint8_t> two = file3DS({
        object("first", {vertexList({0, 0, 0, 1, 0, 0, 0, 1, 0}), faceList({0, 2, 1})}),
        object("second",
               {vertexList({0, 0, 0, 0, 0, 2, 0, 3, 0, 5, 5, 5}), faceList({0, 1, 2}), mappingList({0.5f, 0.5f})}),
    });
    KSmartPtr<KGLModel> second = KGLModel::modelWithFileData(bytesOf(two));
    ASSERT_TRUE(second);
    ASSERT_EQ(second->vertexCount(), 4u);
    // These are the first object's corners; the second object's own list was 0, 1, 2. The order
    // also decides the normal below: 0, 2, 1 gives (6, 0, 0) before scaling, while 0, 1, 2 would
    // give (-6, 0, 0).
    EXPECT_EQ(second->indices(), (std::vector<uint32_t>{0, 2, 1}));
    // (0,3,0) - 0 and (0,0,2) - 0: the face normal points along +x.
    EXPECT_EQ(second->vertices()[3], 1);
    // Vertex 3 is in no face, so its normal sum has length zero. Dividing by that length would
    // give NaN, which fails these comparisons.
    EXPECT_EQ(second->vertices()[3 * 8 + 3], 0);
    EXPECT_EQ(second->vertices()[3 * 8 + 4], 0);
    EXPECT_EQ(second->vertices()[3 * 8 + 5], 0);
    EXPECT_EQ(second->vertices()[6], 0.5f);
    // The mapping list holds one pair, for vertex 0; vertex 1 is the first one past it.
    EXPECT_EQ(second->vertices()[8 + 6], 0);
    // The box covers vertex 3 at (5, 5, 5) although no face uses it.
    EXPECT_EQ(second->boundingBox().width, 5);

    // Faces without vertices: no model a draw could use. Neither: an empty model.
    EXPECT_FALSE(KGLModel::modelWithFileData(bytesOf(file3DS({object("f", {faceList({0, 1, 2})})}))));
    KSmartPtr<KGLModel> empty = KGLModel::modelWithFileData(bytesOf(file3DS({})));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->vertexFloatCount(), 0u);
}

TEST(KGLModelFileTest, DamagedFilesGiveNoModel) {
    const std::vector<float> floats(9, 1.0f);
    // 79 bytes of header, 36 of floats and 12 of indices, 127 in all. The cuts at 40 and 90 below
    // thus fall inside the layout and 11 bytes into the floats.
    const std::vector<uint8_t> good = nativeFile(4, floats, 3, {0, 1, 2});
    const std::string plyHead = std::string(kPLYStart) +
                                "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                                "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
    const std::vector<uint8_t> good3DS =
        file3DS({object("t", {vertexList({0, 0, 0, 1, 0, 0, 0, 1, 0}), faceList({0, 1, 2})})});
    // Bytes 0 and 1 of a chunk are its identifier and 2 to 5 its length. The whole file is 86
    // bytes long, so byte 2 holds the full length and the others are zero.
    std::vector<uint8_t> badLength = good3DS;
    badLength[2] = 3;  // the main chunk claims 3 bytes, fewer than its header
    std::vector<uint8_t> longChunk = good3DS;
    // 86 becomes 87, with no carry into the next byte.
    longChunk[2] += 1;  // one byte more than the file holds
    std::vector<uint8_t> manyVertices = vertexList({0, 0, 0});
    // Byte 6 is the low byte of the vertex count, right after the chunk header. The enclosing
    // chunks are built afterwards, so their lengths stay correct and the count alone is wrong.
    manyVertices[6] = 200;  // 200 vertices in a 12-byte list
    std::vector<uint8_t> trailing = good3DS;
    // Three bytes after the main chunk, where a header needs six.
    trailing.insert(trailing.end(), {0x10, 0x00, 0x20});
    // Stride 6 and 18 floats match three vertices, so the sizes agree and the width of the
    // attribute is what remains to refuse.
    std::vector<uint8_t> wideAttribute = nativeFile(4, std::vector<float>(18, 0), 3, {0}, 6, 6);
    // There are no floats, so the stride is what has to be caught before it is multiplied by the
    // vertex count.
    std::vector<uint8_t> negativeStride = nativeFile(4, {}, 1, {}, -3);
    std::vector<uint8_t> hugeCount = nativeFile(4, floats, 3, {});
    // Offset 71 is 3 + 4 + 64, where the vertex count starts. The four bytes make 0x7fffffff, and
    // that many vertices of 12 bytes need more than 32 bits to count.
    hugeCount[71] = 0xff;
    hugeCount[72] = 0xff;
    hugeCount[73] = 0xff;
    hugeCount[74] = 0x7f;
    std::vector<uint8_t> shortIndices = nativeFile(2, floats, 3, {0, 1, 2});
    // Leaves five of the six index bytes, so the last index is half there.
    shortIndices.pop_back();

    // The name identifies the row when a check fails. A null data pointer is a row too, so the
    // loader must accept it and give no model.
    struct Case {
        const char* name;
        KSmartPtr<KData> data;
    } cases[] = {
        {"no data", nullptr},
        {"empty", bytesOf(std::string())},
        {"native header cut", bytesOf(std::vector<uint8_t>(good.begin(), good.begin() + 40))},
        {"native floats cut", bytesOf(std::vector<uint8_t>(good.begin(), good.begin() + 90))},
        {"native indices cut", bytesOf(std::vector<uint8_t>(good.begin(), good.end() - 1))},
        {"native 16-bit indices cut", bytesOf(shortIndices)},
        {"native index past the vertices", bytesOf(nativeFile(4, floats, 3, {0, 1, 3}))},
        {"native vertex count beyond the file", bytesOf(hugeCount)},
        {"native attribute of six floats", bytesOf(wideAttribute)},
        {"native negative stride", bytesOf(negativeStride)},
        {"PLY without end of header", bytesOf(std::string(kPLYStart) + "element vertex 1\nproperty float x\n")},
        {"PLY fewer values than vertices", bytesOf(plyHead + "0 0 0\n1 0 0\n0 1\n")},
        {"PLY face cut", bytesOf(plyHead + "0 0 0\n1 0 0\n0 1 0\n3 0 1\n")},
        {"PLY face index past the vertices", bytesOf(plyHead + "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n")},
        {"PLY negative face index", bytesOf(plyHead + "0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n")},
        {"PLY count larger than the file",
         bytesOf(std::string(kPLYStart) + "element vertex 4000000000\nproperty float x\nend_header\n1 2 3\n")},
        {"PLY five x", bytesOf(std::string(kPLYStart) +
                               "element vertex 1\nproperty float x\nproperty float x\nproperty float x\n"
                               "property float x\nproperty float x\nelement face 1\nend_header\n1 2 3 4 5\n3 0 0 0\n")},
        {"3D Studio chunk shorter than its header", bytesOf(badLength)},
        {"3D Studio chunk longer than the file", bytesOf(longChunk)},
        {"3D Studio vertex list longer than its chunk", bytesOf(file3DS({object("v", {manyVertices})}))},
        {"3D Studio face past the vertices",
         bytesOf(file3DS({object("t", {vertexList({0, 0, 0, 1, 0, 0}), faceList({0, 1, 2})})}))},
        {"3D Studio partial chunk header at the end", bytesOf(trailing)},
        {"3D Studio three bytes", bytesOf(std::string("abc"))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(KGLModel::modelWithFileData(c.data)) << c.name;
    // The undamaged originals do load.
    EXPECT_TRUE(KGLModel::modelWithFileData(bytesOf(good)));
    // These loads are the control: a loader that refused everything would pass the table above.
    // They use the same builders and the same header text as the damaged rows.
    EXPECT_TRUE(KGLModel::modelWithFileData(bytesOf(plyHead + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n")));
    EXPECT_TRUE(KGLModel::modelWithFileData(bytesOf(good3DS)));
}

// A PLY file that ends within its "ply" and format lines declares nothing: an empty model with
// the default layout, not a damaged file.
TEST(KGLModelFileTest, APLYFileOfOnlyItsFirstLinesGivesAnEmptyModel) {
    // The expected stride is taken from a fresh default layout rather than written as a number, so
    // the test holds if the defaults change.
    KGLVertexLayout defaults;
    defaults.initDefault();
    // The first text stops in the middle of the format line, without a newline; the second ends
    // after it.
    for (const char* text : {"ply\nformat", "ply\nformat ascii 1.0\n"}) {
        KSmartPtr<KGLModel> model = KGLModel::modelWithFileData(bytesOf(std::string(text)));
        ASSERT_TRUE(model) << text;
        EXPECT_EQ(model->vertexFloatCount(), 0u) << text;
        EXPECT_EQ(model->indexCount(), 0u) << text;
        EXPECT_EQ(model->layout().stride, defaults.stride) << text;
    }
}
