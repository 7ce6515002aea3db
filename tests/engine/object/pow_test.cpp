// POW files from their writer through the POW loader: what a loaded type holds, the old
// layout, and files that are damaged or cut short.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/biff/biff.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "tests/engine/object/object_fixture.h"
#include "tools/models/models.h"
#include "tools/writers/pow_writer.h"

namespace {

// Writes models, or prepared containers, as .pow files under Export/Pows and loads them through
// SPW_LoadObjectFile. Load returns the type's table entry, or nullptr when the load fails.
class PowTest : public ObjectFixture {
 protected:
  // Only the test that compares the two layouts asks for the old layout.
  std::string WritePow(const vnMODEL& model, vnPOW_LAYOUT layout = vnPOW_LAYOUT::Current) {
    std::string path = "Export/Pows/" + model.name + ".pow";
    PLAT_MakeDirectory("Export");
    PLAT_MakeDirectory("Export/Pows");
    EXPECT_TRUE(vnWRITE_POW(path, model, layout));
    return path;
  }
  // Used where a built container is damaged before it is written.
  std::string WriteBiff(const std::string& name, const vnBIFF_FILE& file) {
    PLAT_MakeDirectory("Export");
    PLAT_MakeDirectory("Export/Pows");
    std::string path = "Export/Pows/" + name + ".pow";
    EXPECT_TRUE(vnWRITE_BIFF(path, file));
    return path;
  }
  // No display is passed unless a test gives one.
  SPW_DOBJTYPE* Load(const std::string& path, float scale = 1.0f, SPW_DISPLAY* d = nullptr) {
    int32_t slot = -1;
    // The slot is read back only on success. The fifth argument is 0 in every call in these tests.
    if (!SPW_LoadObjectFile(path.c_str(), d, &slot, scale, 0)) return nullptr;
    return SPW_GetObjectType(slot);
  }
};

// Checks a loaded figure against its model at a scale.
void ExpectFigure(const SPW_DOBJTYPE& t, const vnMODEL& m, float scale) {
  // The same scale rule as the packed loader: at scale 0.5 a coordinate of 100 loads as 0.5.
  const float s = 0.01f * scale;
  EXPECT_STREQ(t.szName, "Figure");
  EXPECT_EQ(t.dwObjectId, m.id);
  EXPECT_EQ(t.nIndex, m.indexWord);
  EXPECT_EQ(t.dwNumLods, 1u);
  EXPECT_EQ(t.dwNumNodes, m.lods[0].nodes.size());
  EXPECT_EQ(t.dwNumAnims, 2u);
  // A POW load has no packed image and marks the type as legacy.
  EXPECT_EQ(t.pPacked, nullptr);
  EXPECT_EQ(t.dwLegacy, 1u);
  EXPECT_FLOAT_EQ(t.fRadius, m.radius * s);
  EXPECT_FLOAT_EQ(t.vCentre.y, m.centre[1] * s);
  ASSERT_NE(t.pBound, nullptr);
  EXPECT_EQ(t.pBound->dwKind, SPW_BOUND_SPHERE);
  // The bound is a sphere with the type's own radius.
  EXPECT_FLOAT_EQ(t.pBound->fRadius, t.fRadius);
  const SPW_DOBJLOD& lod = t.pLods[0];
  EXPECT_EQ(lod.dwNumTextures, 2u);
  for (uint32_t n = 0; n < t.dwNumNodes; ++n) {
    const SPW_DOBJNODE& node = lod.pNodes[n];
    const vnMODEL_NODE& src = m.lods[0].nodes[n];
    // Each node sits in the level array at its own index.
    EXPECT_EQ(node.nIndex, static_cast<int32_t>(n));
    EXPECT_EQ(node.nId, src.id) << src.name;
    EXPECT_EQ(node.szName, src.name);
    EXPECT_EQ(node.dwKind, src.kind) << src.name;
    EXPECT_EQ(node.nParentId, src.parentId) << src.name;
    EXPECT_EQ(node.dwNumChildren, src.childCount) << src.name;
    if (src.parentId < 0) {
      EXPECT_EQ(node.pParent, nullptr);
    } else {
      EXPECT_EQ(node.pParent, &lod.pNodes[src.parentId]) << src.name;
    }
    if (node.dwNumChildren) {
      // The first child's parent points back to this node, so the tree is linked in both
      // directions.
      EXPECT_EQ(node.pFirstChild->pParent, &node) << src.name;
    }
    EXPECT_FLOAT_EQ(node.tDefault.vPos.y, src.transform[1] * s) << src.name;
    EXPECT_FLOAT_EQ(node.tDefault.qRot.w, 1.0f);
    ASSERT_EQ(node.dwNumVertices, src.vertices.size()) << src.name;
    ASSERT_EQ(node.dwNumFaces, src.faces.size()) << src.name;
    float lo = 1e20f, hi = -1e20f;
    for (uint32_t v = 0; v < node.dwNumVertices; ++v) {
      EXPECT_FLOAT_EQ(node.pVertexSet[v].vPos.y, src.vertices[v].pos[1] * s);
      const SPW_VECTOR& nrm = node.pVertexSet[v].vNormal;
      // Normals must be unit length to within 1e-5.
      EXPECT_NEAR(nrm.x * nrm.x + nrm.y * nrm.y + nrm.z * nrm.z, 1.0f, 1e-5f);
      lo = std::min(lo, node.pVertexSet[v].vPos.y);
      hi = std::max(hi, node.pVertexSet[v].vPos.y);
    }
    if (node.dwNumVertices) {
      // A node's centre is the middle of its vertices' range. For example, y from -0.1 to 0.3
      // gives 0.1; only the y axis is checked.
      EXPECT_FLOAT_EQ(node.vCentre.y, (lo + hi) / 2) << src.name;
    }
    for (uint32_t f = 0; f < node.dwNumFaces; ++f) EXPECT_NE(node.pFaceSet[f].nTexture, 0);
  }
  const SPW_ANIMATION& walk = t.pAnims[0];
  EXPECT_STREQ(walk.szName, "Walk");
  EXPECT_EQ(walk.dwLength, 4800u);
  const SPW_ANIMCHANNEL& leg = walk.pChannels[8];  // LegL
  ASSERT_EQ(leg.dwNumKeys, 5u);
  // fInvSpan holds 1 over the time to the next key. Keys at 0 and 1200 give 1/1200, and the last
  // key, with no next key, gets 0.
  EXPECT_FLOAT_EQ(leg.pPowKeys[1].fTime, 1200.0f);
  EXPECT_FLOAT_EQ(leg.pPowKeys[0].fInvSpan, 1.0f / 1200);
  EXPECT_FLOAT_EQ(leg.pPowKeys[4].fInvSpan, 0.0f);
  // Key positions are scaled like vertices: the model's -12 at scale 2 loads as -0.24.
  EXPECT_FLOAT_EQ(leg.pPowKeys[0].vPos.x, -12 * s);
  EXPECT_EQ(walk.pChannels[4].dwNumKeys, 0u) << "the locator is not animated";
  EXPECT_STREQ(t.pAnims[1].szName, "Idle");
}

TEST_F(PowTest, TheFigureLoadsWithScaledPositionsTreeAndAnimationsAtEveryScale) {
  const vnMODEL m = vnMODELS_Figure();
  const std::string path = WritePow(m);
  for (float scale : {1.0f, 2.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    // Freeing first makes each scale load afresh into the highest free slot.
    SPW_FreeAllObjectTypes();
    SPW_DOBJTYPE* t = Load(path, scale, &display);
    ASSERT_NE(t, nullptr);
    // The slot is the pointer's distance from entry 0 of the table.
    EXPECT_EQ(t - SPW_GetObjectType(0), 697) << "new types fill the table from 697 down";
    ExpectFigure(*t, m, scale);
  }
  // Texture names are made full paths and given once per distinct name.
  EXPECT_EQ(g_fake.ids.size(), 2u);
  // This name carries the working directory, unlike the name the packed loader registers.
  EXPECT_EQ(g_fake.ids.count(PLAT_GetWorkingDir() + "/sprites/editor/ball.ppm"), 1u);
}

TEST_F(PowTest, TheOldLayoutLoadsTheSameFigure) {
  const vnMODEL m = vnMODELS_Figure();
  vntest::TraceCapture trace;
  SPW_DOBJTYPE* t = Load(WritePow(m, vnPOW_LAYOUT::Old), 1.0f, &display);
  ASSERT_NE(t, nullptr);
  // The old layout is read by a separate path, which traces that it was used.
  EXPECT_TRUE(trace.contains("OldLoading function on dobject [Figure]"));
  ExpectFigure(*t, m, 1.0f);
}

TEST_F(PowTest, LevelsOfDetailEachHoldTheirOwnNodesAndTextureCount) {
  const vnMODEL m = vnMODELS_Sphere();
  // With no display, the hook supplies each texture's number; here it returns 5 for every name.
  SPW_TextureHook = [](const char*) { return 5; };
  SPW_DOBJTYPE* t = Load(WritePow(m));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->dwNumLods, 2u);
  for (uint32_t l = 0; l < 2; ++l) {
    const SPW_DOBJLOD& lod = t->pLods[l];
    EXPECT_EQ(lod.dwNumNodes, 1u);
    EXPECT_EQ(lod.dwNumTextures, 1u);
    EXPECT_EQ(lod.pNodes[0].dwNumFaces, m.lods[l].nodes[0].faces.size());
    EXPECT_EQ(lod.pNodes[0].pFaceSet[0].nTexture, 5) << "the hook names textures without a display";
    // Each level's single node has a radius of about 0.5.
    EXPECT_NEAR(lod.pNodes[0].fRadius, 0.5f, 1e-4f);
  }
}

TEST_F(PowTest, NamesKeepAllTwentyCharactersOfTheirFields) {
  vnMODEL m = vnMODELS_Figure();
  m.lods[0].nodes[3].name = "neck+torso+shoulderR+shoulderL";  // longer than the field
  // A name of exactly twenty characters fits, with no terminator inside the field.
  m.lods[0].nodes[4].name = "ExactlyTwentyLetters";
  m.anims[1].name = "IdleWithTwentyChars!";
  SPW_DOBJTYPE* t = Load(WritePow(m));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::string(t->pLods[0].pNodes[3].szName, SPW_NODE_NAME_SIZE), "neck+torso+shoulderR");
  EXPECT_EQ(std::string(t->pLods[0].pNodes[4].szName, SPW_NODE_NAME_SIZE), "ExactlyTwentyLetters");
  EXPECT_EQ(std::string(t->pAnims[1].szName, SPW_ANIM_NAME_SIZE), "IdleWithTwentyChars!");
}

TEST_F(PowTest, ALoadedNameIsSharedInAnyCaseAndReadOnce) {
  const std::string path = WritePow(vnMODELS_Cube());
  int32_t first = -1, second = -1, third = -1;
  ASSERT_EQ(SPW_LoadObjectFile(path.c_str(), nullptr, &first, 1.0f, 0), 1);
  // Counted after the first load, so the next two requests must open no file.
  const uint32_t opened = SPW_BIFF_NumOpened;
  ASSERT_EQ(SPW_LoadObjectFile(path.c_str(), nullptr, &second, 1.0f, 0), 1);
  // A lower-case directory with an upper-case name still finds the loaded cube.
  ASSERT_EQ(SPW_LoadObject("export/pows/CUBE.pow", nullptr, &third, 1.0f), 1);
  EXPECT_EQ(second, first);
  EXPECT_EQ(third, first);
  EXPECT_EQ(SPW_BIFF_NumOpened, opened);
  int32_t found = -1;
  EXPECT_EQ(SPW_FindObjectType("cube", &found), 1);
  EXPECT_EQ(found, first);
  // A failed search sets the slot to SPW_NO_OBJECT_TYPE.
  EXPECT_EQ(SPW_FindObjectType("Sphere", &found), 0);
  EXPECT_EQ(found, SPW_NO_OBJECT_TYPE);
}

TEST_F(PowTest, TheResetTableHoldsOnlyTheBuiltIns) {
  EXPECT_STREQ(SPW_GetObjectType(SPW_CAMERA_TYPE)->szName, "Camera");
  EXPECT_EQ(SPW_GetObjectType(SPW_CAMERA_TYPE)->dwFlags, SPW_CAMERA_TYPE_FLAGS);
  EXPECT_EQ(SPW_GetObjectType(SPW_DLIGHT_TYPE)->dwFlags, SPW_DLIGHT_TYPE_FLAGS);
  EXPECT_EQ(SPW_GetObjectType(SPW_DLIGHT_TYPE)->nIndex, SPW_DLIGHT_TYPE);
  // Slot 700 is outside the table, so the call returns nullptr.
  EXPECT_EQ(SPW_GetObjectType(700), nullptr);
  int32_t slot = -1;
  // Built-ins are found by name in any case.
  EXPECT_EQ(SPW_FindObjectType("dlight", &slot), 1);
  EXPECT_EQ(slot, SPW_DLIGHT_TYPE);
}

TEST_F(PowTest, AFullTableFailsWithNoType) {
  const std::string path = WritePow(vnMODELS_Cube());
  // Marking every slot below SPW_DLIGHT_TYPE as in use leaves no room for a new type.
  for (int32_t s = 0; s < SPW_DLIGHT_TYPE; ++s) SPW_GetObjectType(s)->dwFlags = SPW_OBJTYPE_IN_USE;
  int32_t slot = 0;
  EXPECT_EQ(SPW_LoadObjectFile(path.c_str(), nullptr, &slot, 1.0f, 0), 0);
  EXPECT_EQ(slot, SPW_NO_OBJECT_TYPE);
  // The flags are cleared again once the check is done.
  for (int32_t s = 0; s < SPW_DLIGHT_TYPE; ++s) SPW_GetObjectType(s)->dwFlags = 0;
}

TEST_F(PowTest, FreeingAllKeepsTypesWithInstancesAndTheBuiltIns) {
  SPW_DOBJTYPE* cube = Load(WritePow(vnMODELS_Cube()));
  SPW_DOBJTYPE* sphere = Load(WritePow(vnMODELS_Sphere()));
  ASSERT_TRUE(cube && sphere);
  const uint32_t objsUsed = Used(SPW_ObjsMem);
  // A type with instances survives SPW_FreeAllObjectTypes. The sphere has none and is freed, so
  // memory drops.
  cube->dwNumInstances = 1;
  SPW_FreeAllObjectTypes();
  EXPECT_EQ(SPW_FindObjectType("Cube", nullptr), 1);
  EXPECT_EQ(SPW_FindObjectType("Sphere", nullptr), 0);
  EXPECT_EQ(SPW_FindObjectType("Camera", nullptr), 1);
  EXPECT_LT(Used(SPW_ObjsMem), objsUsed);
  // Once the count is back to 0, the next free removes the cube.
  cube->dwNumInstances = 0;
  SPW_FreeAllObjectTypes();
  EXPECT_EQ(SPW_FindObjectType("Cube", nullptr), 0);
}

TEST_F(PowTest, ResettingTheClassTableLeavesTheBuiltInsAndTheBlockAsAtTheStart) {
  const uint32_t atStart = Used(SPW_ObjsMem);
  SPW_DOBJTYPE* cube = Load(WritePow(vnMODELS_Cube()));
  ASSERT_NE(cube, nullptr);
  cube->dwNumInstances = 1;
  {
    vntest::TraceCapture trace;
    // While any class still holds objects, the reset returns 0, traces that class, and keeps the
    // table.
    EXPECT_EQ(SPW_ResetClassTable(), 0);
    EXPECT_TRUE(trace.contains("SPW_ResetClassTable: class Cube has 1 objects; the table is kept"));
  }
  EXPECT_EQ(SPW_FindObjectType("Cube", nullptr), 1) << "a class with objects stays";
  cube->dwNumInstances = 0;
  // A second type with no instances is loaded, so the full reset has more than one type to drop.
  ASSERT_NE(Load(WritePow(vnMODELS_Sphere())), nullptr);
  EXPECT_EQ(SPW_ResetClassTable(), 1);
  EXPECT_EQ(SPW_FindObjectType("Cube", nullptr), 0);
  EXPECT_EQ(SPW_FindObjectType("Sphere", nullptr), 0);
  EXPECT_EQ(SPW_FindObjectType("Camera", nullptr), 1);
  EXPECT_EQ(SPW_FindObjectType("DLight", nullptr), 1);
  // A full reset frees everything that was loaded, bringing the block back to where it started.
  EXPECT_EQ(Used(SPW_ObjsMem), atStart);
}

TEST_F(PowTest, KeysOfEqualTimesHaveNoSpanAndTheRootChannelIsIgnored) {
  vnMODEL m = vnMODELS_Figure();
  m.anims.resize(1);
  vnMODEL_CHANNEL& ch = m.anims[0].channels[0];
  // Three keys at 0, 160 and 160: only the first has a span, 1/160, because the second and third
  // share a time.
  ch.keys.resize(3);
  ch.keys[0].time = 0;
  ch.keys[1].time = 160;
  ch.keys[2].time = 160;
  const int32_t nodeId = ch.nodeId;
  // Adds a one-key channel for node 0. The loader ignores it, so channel 0 ends with no keys.
  m.anims[0].channels.push_back({0, {vnMODEL_KEY{}}});
  SPW_DOBJTYPE* t = Load(WritePow(m));
  ASSERT_NE(t, nullptr);
  // Channels are indexed by node id.
  const SPW_ANIMCHANNEL& c = t->pAnims[0].pChannels[nodeId];
  ASSERT_EQ(c.dwNumKeys, 3u);
  EXPECT_FLOAT_EQ(c.pPowKeys[0].fInvSpan, 1.0f / 160);
  EXPECT_FLOAT_EQ(c.pPowKeys[1].fInvSpan, 0.0f);
  EXPECT_FLOAT_EQ(c.pPowKeys[2].fInvSpan, 0.0f);
  EXPECT_EQ(t->pAnims[0].pChannels[0].dwNumKeys, 0u);
}

TEST_F(PowTest, NormalsLoadAtUnitLengthAndAZeroOneStaysZero) {
  // The (3,4,12) case has length 13, so each component is divided by 13. The zero normal has no
  // length to divide by and stays zero.
  const struct {
    SPW_VECTOR in, want;
  } kCases[] = {{{2, 0, 0}, {1, 0, 0}},
                {{0, -1, 0}, {0, -1, 0}},
                {{3, 4, 12}, {3.0f / 13, 4.0f / 13, 12.0f / 13}},
                {{0, 0, 0}, {0, 0, 0}}};
  vnMODEL m = vnMODELS_Figure();
  vnMODEL_NODE& torso = m.lods[0].nodes[2];
  // The torso must have at least one vertex for each case.
  ASSERT_GE(torso.vertices.size(), std::size(kCases));
  for (size_t i = 0; i < std::size(kCases); ++i) {
    float* normal = torso.vertices[i].normal;
    normal[0] = kCases[i].in.x, normal[1] = kCases[i].in.y, normal[2] = kCases[i].in.z;
  }
  SPW_DOBJTYPE* t = Load(WritePow(m));
  ASSERT_NE(t, nullptr);
  const SPW_DOBJNODE& node = t->pLods[0].pNodes[2];
  ASSERT_STREQ(node.szName, "Torso");
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const SPW_VECTOR& got = node.pVertexSet[i].vNormal;
    const SPW_VECTOR& want = kCases[i].want;
    EXPECT_FLOAT_EQ(got.x, want.x) << i;
    EXPECT_FLOAT_EQ(got.y, want.y) << i;
    EXPECT_FLOAT_EQ(got.z, want.z) << i;
  }
}

TEST_F(PowTest, ANodeWhoseParentIsMissingIsLeftOut) {
  vnMODEL m = vnMODELS_Figure();
  // 42 names no node, so LegR has no parent to attach to.
  m.lods[0].nodes[9].parentId = 42;  // LegR
  m.lods[0].nodes[1].childCount = 2;
  SPW_DOBJTYPE* t = Load(WritePow(m));
  ASSERT_NE(t, nullptr);
  // The other nine nodes are placed in order by id.
  for (uint32_t n = 0; n < 9; ++n) EXPECT_EQ(t->pLods[0].pNodes[n].nId, static_cast<int32_t>(n));
  EXPECT_STREQ(t->pLods[0].pNodes[9].szName, "") << "the slot past the placed nodes stays empty";
  // Node 1 keeps the child count of 2 as written in the file.
  EXPECT_EQ(t->pLods[0].pNodes[1].dwNumChildren, 2u);
}

// A damaged file fails, leaves no type behind, and the next request fails again.
struct Damage {
  // Labels the case in failure messages. Either hook may be empty, and the loop skips an empty
  // one.
  const char* what;
  std::function<void(vnMODEL&)> model;       // applied before building
  std::function<void(vnBIFF_FILE&)> file;    // applied after building
};

// Stores v as a little-endian 32-bit word at byte offset at in the chunk.
void SetWord(std::vector<uint8_t>& d, size_t at, uint32_t v) { PLAT_StoreLE32(d.data() + at, v); }

TEST_F(PowTest, DamagedFilesFailAndFreeTheirSlot) {
  // Chunk positions in the figure's container: block 0 holds the header, then the nodes back
  // to front (chunk 1 is node 9 "LegR", which has vertices and faces); block 1 the materials,
  // block 2 "Walk" (its chunk 1 a channel with keys), block 3 "Idle".
  const Damage kCases[] = {
      {"fewer animations than the header says", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[0].chunks[0].data, 32, 3); }},
      {"a vertex count beyond the chunk", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[0].chunks[1].data, 40, 1000); }},
      {"a face count beyond the chunk", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[0].chunks[1].data, 44, 0x40000000); }},
      {"five vertices a face", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[0].chunks[1].data, 48, 5); }},
      {"a face naming a missing vertex", [](vnMODEL& m) { m.lods[0].nodes[9].faces[2].index[1] = 24; }, {}},
      {"a node id beyond the node count", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[0].chunks[1].data, 0, 10); }},
      {"a node id given twice", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[0].chunks[1].data, 0, 8); }},
      {"a node count beyond memory", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[0].chunks[0].data, 28, 0x7fffffff); }},
      {"no levels", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[0].chunks[0].data, 40, 0); }},
      {"an animation index beyond the count", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[2].chunks[0].data, 44, 2); }},
      {"an animation index given twice", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[3].chunks[0].data, 44, 0); }},
      {"a key count beyond the chunk", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[2].chunks[1].data, 24, 6); }},
      {"a texture count beyond the material", {}, [](vnBIFF_FILE& f) { SetWord(f.blocks[1].chunks[0].data, 92, 2); }},
      {"a node chunk cut short", {}, [](vnBIFF_FILE& f) { f.blocks[0].chunks[1].data.resize(60); }},
      {"an animation header cut short", {}, [](vnBIFF_FILE& f) { f.blocks[2].chunks[0].data.resize(50); }},
      {"a material cut short", {}, [](vnBIFF_FILE& f) { f.blocks[1].chunks[0].data.resize(90); }},
      {"a channel cut short", {}, [](vnBIFF_FILE& f) { f.blocks[2].chunks[1].data.resize(20); }},
  };
  for (const Damage& c : kCases) {
    vnMODEL m = vnMODELS_Figure();
    if (c.model) c.model(m);
    // The container is built from the possibly changed model, and the file hook then edits its
    // chunks in place.
    vnBIFF_FILE file = vnPOW_Build(m);
    if (c.file) c.file(file);
    const std::string path = WriteBiff("Figure", file);
    // Freeing the types and forgetting earlier failures makes sure this case's file, written under
    // the same name, is actually read.
    SPW_FreeAllObjectTypes();
    SPW_ForgetFailedObjects();  // each case a new file under the same name
    // Both blocks are measured after that, so any allocation the failing load leaves behind shows
    // up.
    const uint32_t objs = Used(SPW_ObjsMem), dobj = Used(SPW_DObjectMem);
    int32_t slot = 0;
    EXPECT_EQ(SPW_LoadObjectFile(path.c_str(), nullptr, &slot, 1.0f, 0), 0) << c.what;
    EXPECT_EQ(SPW_FindObjectType("Figure", nullptr), 0) << c.what;
    EXPECT_EQ(SPW_LoadObjectFile(path.c_str(), nullptr, &slot, 1.0f, 0), 0)
        << c.what << ": a second request must not find a half-loaded type";
    EXPECT_EQ(Used(SPW_ObjsMem), objs) << c.what;
    EXPECT_EQ(Used(SPW_DObjectMem), dobj) << c.what;
  }
}

TEST_F(PowTest, FilesCutAnywhereFailWithoutLeavingATypeOrMemory) {
  const std::vector<uint8_t> whole = vnWRITE_BIFFBytes(vnPOW_Build(vnMODELS_Figure()));
  const uint32_t objs = Used(SPW_ObjsMem), dobj = Used(SPW_DObjectMem);
  // The lengths run from an empty file through cuts near the start and middle to one byte short of
  // whole.
  for (size_t keep : {size_t{0}, size_t{100}, size_t{304}, size_t{340}, whole.size() / 3,
                      whole.size() / 2, whole.size() - 40, whole.size() - 1}) {
    FILE* f = std::fopen("cut.pow", "wb");
    std::fwrite(whole.data(), 1, keep, f);
    std::fclose(f);
    // Every cut reuses cut.pow, so the failure recorded for the previous cut is forgotten first.
    SPW_ForgetFailedObjects();
    int32_t slot = 0;
    EXPECT_EQ(SPW_LoadObjectFile("cut.pow", nullptr, &slot, 1.0f, 0), 0) << keep;
    // A failed load sets the slot to SPW_NO_OBJECT_TYPE.
    EXPECT_EQ(slot, SPW_NO_OBJECT_TYPE) << keep;
    EXPECT_EQ(Used(SPW_ObjsMem), objs) << keep;
    EXPECT_EQ(Used(SPW_DObjectMem), dobj) << keep;
  }
}

// A damaged model asked for at every spawn is opened and traced once in a mission.
TEST_F(PowTest, AFileThatFailedIsNotReopenedUntilTheFailuresAreForgotten) {
  const std::vector<uint8_t> whole = vnWRITE_BIFFBytes(vnPOW_Build(vnMODELS_Figure()));
  FILE* f = std::fopen("Damaged.pow", "wb");
  std::fwrite(whole.data(), 1, whole.size() / 2, f);
  std::fclose(f);
  int32_t slot = 0;
  {
    vntest::TraceCapture trace;
    // The first failure opens the file and traces.
    EXPECT_EQ(SPW_LoadObject("Damaged.pow", nullptr, &slot, 1.0f), 0);
    EXPECT_FALSE(trace.lines().empty());
  }
  // After the first failure, later requests under that name in any case open no file and trace
  // nothing.
  const uint32_t opened = SPW_BIFF_NumOpened;
  for (const char* name : {"Damaged.pow", "DAMAGED.POW"}) {
    vntest::TraceCapture trace;
    EXPECT_EQ(SPW_LoadObject(name, nullptr, &slot, 1.0f), 0) << name;
    EXPECT_EQ(slot, SPW_NO_OBJECT_TYPE) << name;
    EXPECT_TRUE(trace.lines().empty()) << name;
  }
  EXPECT_EQ(SPW_BIFF_NumOpened, opened);
  // The next mission tries the file again, mended or not.
  SPW_ForgetFailedObjects();
  EXPECT_EQ(SPW_LoadObject("Damaged.pow", nullptr, &slot, 1.0f), 0);
  // Once the failures are forgotten, the file is opened once more, and it fails again.
  EXPECT_EQ(SPW_BIFF_NumOpened, opened + 1);
}

TEST_F(PowTest, AMissingFileIsTraced) {
  vntest::TraceCapture trace;
  int32_t slot = 0;
  EXPECT_EQ(SPW_LoadObject("Export/Pows/None.pow", nullptr, &slot, 1.0f), 0);
  // The POW loader's message has a colon after "file", unlike the packed loader's message.
  EXPECT_TRUE(trace.contains("Fail to open file: Export/Pows/None.pow"));
}

}  // namespace
