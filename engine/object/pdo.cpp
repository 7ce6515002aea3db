// Packed object files: one read of a type's image, then its offsets made references.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/memory/memblock.h"
#include "engine/object/internal.h"
#include "engine/packed/packed.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/trace.h"

namespace {

// Image layout, in 32-bit words.
constexpr uint32_t kHeaderWords = 17;
// These are the word indices of header fields. Word 0 is the image size itself, because ReadImage
// copies the size word into the image's first four bytes.
constexpr uint32_t kHdrName = 1, kHdrNumAnims = 6, kHdrNumLods = 7, kHdrNumNodes = 8,
                   kHdrObjectId = 9, kHdrIndexWord = 10, kHdrFactor = 11, kHdrLegacy = 12,
                   kHdrRadius = 13, kHdrCentre = 14;
// An animation record is nine words. The name fills words 0 to 4 (20 bytes), followed by index,
// value, length and the byte offset of its channel table.
constexpr uint32_t kAnimWords = 9;
constexpr uint32_t kAnimIndex = 5, kAnimValue = 6, kAnimLength = 7, kAnimChannels = 8;
// A level record is four words: node count, texture count, a word that is not read, and the byte
// offset of its node records.
constexpr uint32_t kLodWords = 4;
constexpr uint32_t kLodNodes = 3;
// A node record is 31 words. The name takes words 3 to 7, the transform takes eight words from 17,
// and words 25 and 26 hold the byte offsets of its vertices and faces.
constexpr uint32_t kNodeWords = 31;
constexpr uint32_t kNodeId = 2, kNodeName = 3, kNodeParent = 9, kNodeKind = 10,
                   kNodeRender = 11, kNodeParentId = 12, kNodeV = 13, kNodeF = 14, kNodeP = 15,
                   kNodeT = 16, kNodeTransform = 17, kNodeVerts = 25, kNodeFaces = 26,
                   kNodeCentre = 27, kNodeRadius = 30;
// Vertex and face records are each 36 bytes, matching SPW_DOBJVERTEX and SPW_DOBJFACE, so fixed-up
// ranges are used in place through those structs.
constexpr uint32_t kRecordWords = 9;  // a vertex or a face
// A parent word of all ones marks a root, as does a node naming itself.
constexpr uint32_t kNoParent = 0xffffffffu;
// No packed type comes near this; a larger size word is a damaged file.
constexpr uint32_t kMaxImageSize = SPW_OBJSMEM_SIZE;

// Set by SPW_SetPackedLowRes and read by every later load.
int32_t g_lowRes = 0;

// The image with its words read little-endian; every range is checked before use, and the
// sections must follow each other so that no record is fixed up twice.
struct Image {
  // The image buffer, which the type owns once the load succeeds.
  uint8_t* p;
  // The byte length, including the leading size word.
  uint32_t size;
  // The byte offset just past the last claimed range. A claim before it fails, which forces the
  // sections into file order.
  uint64_t cursor;
  // Takes a word index, not a byte offset, so callers holding byte offsets from the image divide
  // them by 4.
  uint32_t W(uint64_t word) const { return PLAT_LoadLE32(p + word * 4); }
  float F(uint64_t word) const { return PLAT_FloatFromBits(W(word)); }
  void SetW(uint64_t word, uint32_t v) { std::memcpy(p + word * 4, &v, 4); }
  // Claims the next range of the image: 4-aligned, inside, not before what was claimed.
  bool Claim(uint64_t offset, uint64_t words, const char* what) {
    // Example: with the cursor at 68, a claim of 9 words at offset 68 passes and moves the cursor
    // to 104. A second claim at 68 fails as out of order, and one at 70 fails as unaligned.
    if (offset % 4 || offset < cursor || offset + words * 4 > size) {
      PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile: %s (%llu words at %llu) outside the image or "
                 "out of order\n", what, static_cast<unsigned long long>(words),
                 static_cast<unsigned long long>(offset));
      return false;
    }
    cursor = offset + words * 4;
    return true;
  }
};

// Holds the state shared by the fix-up steps. The three counts stay 0 until FixImage reads them
// from the header.
struct Fixup {
  Image img;
  SPW_DOBJTYPE* type;
  const std::string* name;  // the file's base name
  SPW_DISPLAY* display;
  float scale;
  uint32_t numAnims, numLods, numNodes;
};

// A name field is used whole: a name of all its characters has no terminator.
void CopyName(char* out, const Image& img, uint64_t word, size_t size) {
  // Copies raw bytes, so a shorter name keeps whatever padding the image holds after it.
  std::memcpy(out, img.p + word * 4, size);
}

// Host-order words from the image, in place.
void ToHost(Image& img, uint64_t word, uint64_t count) {
  // Rewrites each word in host order so the range can then be read through struct pointers. This
  // must run once per range, and the ordered claims keep each range to a single pass.
  for (uint64_t i = 0; i < count; ++i) img.SetW(word + i, img.W(word + i));
}

bool FixAnimations(Fixup& fx) {
  const uint64_t table = kHeaderWords;
  // The animation table starts right after the 17-word header, at byte 68.
  if (!fx.img.Claim(table * 4, uint64_t{fx.numAnims} * kAnimWords, "animation table")) return false;
  for (uint32_t a = 0; a < fx.numAnims; ++a) {
    const uint64_t rec = table + uint64_t{a} * kAnimWords;
    SPW_ANIMATION& anim = fx.type->pAnims[a];
    CopyName(anim.szName, fx.img, rec, SPW_ANIM_NAME_SIZE);
    anim.nIndex = static_cast<int32_t>(fx.img.W(rec + kAnimIndex));
    anim.dwValue = fx.img.W(rec + kAnimValue);
    anim.dwLength = fx.img.W(rec + kAnimLength);
    const uint32_t pairs = fx.img.W(rec + kAnimChannels);
    // pairs is a byte offset. The table holds a key count and a key byte offset for each node, so
    // it is claimed as numNodes times 2 words.
    if (!fx.img.Claim(pairs, uint64_t{fx.numNodes} * 2, "channel table")) return false;
    for (uint32_t n = 0; n < fx.numNodes; ++n) {
      const uint64_t pair = pairs / 4 + uint64_t{n} * 2;
      const uint32_t count = fx.img.W(pair), offset = fx.img.W(pair + 1);
      SPW_ANIMCHANNEL& ch = anim.pChannels[n];
      ch.dwNumKeys = count;
      // A channel without keys claims nothing, so its offset word is never checked.
      if (count == 0) continue;
      if (!fx.img.Claim(offset, count, "keys")) return false;
      ToHost(fx.img, offset / 4, count);
      // Keys stay in the image; each packed key is one word indexing the position and rotation
      // tables.
      ch.pPackedKeys = reinterpret_cast<const SPW_PACKEDKEY*>(fx.img.p + offset);
    }
  }
  return true;
}

bool FixFaces(Fixup& fx, SPW_DOBJNODE& node, uint32_t offset) {
  // Faces are claimed after this node's vertices, so the image must store each node's vertices
  // before its faces, node by node.
  if (!fx.img.Claim(offset, uint64_t{node.dwNumFaces} * kRecordWords, "faces")) return false;
  ToHost(fx.img, offset / 4, uint64_t{node.dwNumFaces} * kRecordWords);
  node.pFaceSet = reinterpret_cast<SPW_DOBJFACE*>(fx.img.p + offset);
  const uint32_t numMaterials = SPW_GetMaterialCount();
  for (uint32_t f = 0; f < node.dwNumFaces; ++f) {
    SPW_DOBJFACE& face = node.pFaceSet[f];
    // Only the first dwVertsPerFace indices are checked; FixNode has already capped that count at
    // four, the size of adwIndex.
    for (uint32_t k = 0; k < node.dwVertsPerFace; ++k)
      if (face.adwIndex[k] >= node.dwNumVertices) {
        PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile: node %.20s: face %u names vertex %u of %u\n",
                   node.szName, f, face.adwIndex[k], node.dwNumVertices);
        return false;
      }
    const uint32_t material = static_cast<uint32_t>(face.nTexture);
    // Without the materials table textures stay unresolved; with it, an index must be inside.
    if (numMaterials && material >= numMaterials) {
      PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile: material %u of %u\n", material, numMaterials);
      return false;
    }
    // The material index in the image is replaced in place by the display's texture id for the
    // material's name. Without a materials table every face gets texture 0.
    face.nTexture = numMaterials ? SPW_ObjectTextureId(fx.display, SPW_GetMaterialName(material)) : 0;
  }
  return true;
}

bool FixNode(Fixup& fx, SPW_DOBJLOD& lod, uint32_t n, uint64_t rec) {
  SPW_DOBJNODE& node = lod.pNodes[n];
  const Image& img = fx.img;
  node.nIndex = static_cast<int32_t>(n);
  node.nId = static_cast<int32_t>(img.W(rec + kNodeId));
  CopyName(node.szName, img, rec + kNodeName, SPW_NODE_NAME_SIZE);
  node.dwKind = img.W(rec + kNodeKind);
  node.dwRenderFlags = img.W(rec + kNodeRender);
  node.nParentId = static_cast<int32_t>(img.W(rec + kNodeParentId));
  node.dwNumVertices = img.W(rec + kNodeV);
  node.dwNumFaces = img.W(rec + kNodeF);
  node.dwVertsPerFace = img.W(rec + kNodeP);
  node.dwNumTexSets = img.W(rec + kNodeT);
  // Eight consecutive floats from word 17 fill tDefault from vPos.x onward; only the position is
  // then scaled.
  for (uint32_t k = 0; k < 8; ++k) (&node.tDefault.vPos.x)[k] = img.F(rec + kNodeTransform + k);
  node.tDefault.vPos = {node.tDefault.vPos.x * fx.scale, node.tDefault.vPos.y * fx.scale,
                        node.tDefault.vPos.z * fx.scale};
  node.vCentre = {img.F(rec + kNodeCentre) * fx.scale, img.F(rec + kNodeCentre + 1) * fx.scale,
                  img.F(rec + kNodeCentre + 2) * fx.scale};
  node.fRadius = img.F(rec + kNodeRadius) * fx.scale;
  // Parents precede their children in a depth-first array; anything else is no tree.
  const uint32_t parent = img.W(rec + kNodeParent);
  // Example: node 4 may name parents 0 to 3. Naming 4 makes it a root, and naming 5 fails.
  if (parent != kNoParent && parent != n && parent >= n) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile: node %u names parent %u\n", n, parent);
    return false;
  }
  node.pParent = (parent == kNoParent || parent == n) ? nullptr : &lod.pNodes[parent];
  // Faces hold four index slots, so this bound keeps FixFaces inside adwIndex.
  if (node.dwVertsPerFace > SPW_MAX_FACE_VERTICES) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile: node %.20s has %u vertices a face\n", node.szName,
               node.dwVertsPerFace);
    return false;
  }
  return true;
}

bool FixMeshes(Fixup& fx, SPW_DOBJNODE& node, uint64_t rec) {
  // Both offsets are read up front. A zero count skips its range, so its offset word is never
  // validated.
  const uint32_t verts = fx.img.W(rec + kNodeVerts), faces = fx.img.W(rec + kNodeFaces);
  if (node.dwNumVertices) {
    if (!fx.img.Claim(verts, uint64_t{node.dwNumVertices} * kRecordWords, "vertices")) return false;
    ToHost(fx.img, verts / 4, uint64_t{node.dwNumVertices} * kRecordWords);
    node.pVertexSet = reinterpret_cast<SPW_DOBJVERTEX*>(fx.img.p + verts);
    for (uint32_t v = 0; v < node.dwNumVertices; ++v) {
      SPW_VECTOR& p = node.pVertexSet[v].vPos;
      // Positions are scaled once, in place. Example: x = 250 with scale 0.01 becomes 2.5.
      p = {p.x * fx.scale, p.y * fx.scale, p.z * fx.scale};
    }
  }
  return node.dwNumFaces == 0 || FixFaces(fx, node, faces);
}

bool FixLods(Fixup& fx) {
  // The level table has no offset word, so it must begin exactly where the last claim ended, after
  // the final animation's keys.
  const uint64_t table = fx.img.cursor;
  if (!fx.img.Claim(table, uint64_t{fx.numLods} * kLodWords, "level table")) return false;
  for (uint32_t l = 0; l < fx.numLods; ++l) {
    const uint64_t rec = table / 4 + uint64_t{l} * kLodWords;
    SPW_DOBJLOD& lod = fx.type->pLods[l];
    // Every level must have the header's node count, because animation channels are indexed by
    // node position and shared by all levels.
    if (fx.img.W(rec) != fx.numNodes) {
      PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile: level %u has %u nodes, not %u\n", l,
                 fx.img.W(rec), fx.numNodes);
      return false;
    }
    lod.dwNumNodes = fx.numNodes;
    lod.dwNumTextures = fx.img.W(rec + 1);
    const uint32_t nodes = fx.img.W(rec + kLodNodes);
    if (!fx.img.Claim(nodes, uint64_t{fx.numNodes} * kNodeWords, "node records")) return false;
    // Node records come first, then meshes, so the mesh ranges are claimed after the whole node
    // range. SPW_LinkLodNodes runs only once every node of the level is filled.
    for (uint32_t n = 0; n < fx.numNodes; ++n)
      if (!FixNode(fx, lod, n, nodes / 4 + uint64_t{n} * kNodeWords)) return false;
    for (uint32_t n = 0; n < fx.numNodes; ++n)
      if (!FixMeshes(fx, lod.pNodes[n], nodes / 4 + uint64_t{n} * kNodeWords)) return false;
    SPW_LinkLodNodes(&lod);
  }
  return true;
}

// Lays the type's records over one block: packed record, animations, channels, levels, nodes.
bool AllocateRecords(Fixup& fx) {
  // One allocation holds every record. The sums are 64-bit, so a product too large for 32 bits
  // still fails the size test below.
  const uint64_t bytes = sizeof(SPW_PACKDOBJ) + uint64_t{fx.numAnims} * sizeof(SPW_ANIMATION) +
                         uint64_t{fx.numAnims} * fx.numNodes * sizeof(SPW_ANIMCHANNEL) +
                         uint64_t{fx.numLods} * sizeof(SPW_DOBJLOD) +
                         uint64_t{fx.numLods} * fx.numNodes * sizeof(SPW_DOBJNODE);
  if (bytes > kMaxImageSize) return false;
  auto* block = static_cast<uint8_t*>(SGE_MemCalloc(SPW_ObjsMem, static_cast<uint32_t>(bytes)));
  if (!block) return false;
  SPW_DOBJTYPE* t = fx.type;
  // pPackedData is the block's start and is freed as one piece; pPacked shares that address.
  t->pPackedData = block;
  t->pPacked = reinterpret_cast<SPW_PACKDOBJ*>(block);
  uint8_t* at = block + sizeof(SPW_PACKDOBJ);
  t->pAnims = reinterpret_cast<SPW_ANIMATION*>(at);
  at += fx.numAnims * sizeof(SPW_ANIMATION);
  // Each animation gets numNodes channels, laid end to end after all animation records. Levels and
  // their node arrays follow in the same way.
  for (uint32_t a = 0; a < fx.numAnims; ++a) {
    t->pAnims[a].pChannels = reinterpret_cast<SPW_ANIMCHANNEL*>(at);
    at += fx.numNodes * sizeof(SPW_ANIMCHANNEL);
  }
  t->pLods = reinterpret_cast<SPW_DOBJLOD*>(at);
  at += fx.numLods * sizeof(SPW_DOBJLOD);
  for (uint32_t l = 0; l < fx.numLods; ++l) {
    t->pLods[l].pNodes = reinterpret_cast<SPW_DOBJNODE*>(at);
    at += fx.numNodes * sizeof(SPW_DOBJNODE);
  }
  return true;
}

bool FixImage(Fixup& fx) {
  Image& img = fx.img;
  if (!img.Claim(0, kHeaderWords, "header")) return false;
  fx.numAnims = img.W(kHdrNumAnims);
  fx.numLods = img.W(kHdrNumLods);
  fx.numNodes = img.W(kHdrNumNodes);
  // Every animation and node takes image words, so counts beyond the image are damage.
  if (fx.numAnims > img.size / (kAnimWords * 4) || fx.numLods > img.size / (kLodWords * 4) ||
      fx.numNodes > img.size / (kNodeWords * 4)) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile: %u animations, %u levels of %u nodes cannot fit "
               "%u bytes\n", fx.numAnims, fx.numLods, fx.numNodes, img.size);
    return false;
  }
  if (!AllocateRecords(fx)) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile: no memory for the type's records\n");
    return false;
  }
  SPW_DOBJTYPE* t = fx.type;
  // From here the type refers to the image, so a later failure must free both the records and the
  // image, which the caller does.
  t->pPacked->pImage = img.p;
  t->pPacked->dwSize = img.size;
  // Types are found by their file's name, so the type takes that name whatever the image
  // says: a renamed file is then loaded once, and never answers for the name inside it.
  std::memset(t->szName, 0, sizeof t->szName);
  std::memcpy(t->szName, fx.name->data(), std::min(fx.name->size(), sizeof t->szName));
  t->dwNumAnims = fx.numAnims;
  t->dwNumLods = fx.numLods;
  t->dwNumNodes = fx.numNodes;
  t->dwObjectId = img.W(kHdrObjectId);
  t->nIndex = static_cast<int32_t>(img.W(kHdrIndexWord));
  t->fFactor = img.F(kHdrFactor);
  t->dwLegacy = img.W(kHdrLegacy);
  t->fRadius = img.F(kHdrRadius) * fx.scale;
  t->vCentre = {img.F(kHdrCentre) * fx.scale, img.F(kHdrCentre + 1) * fx.scale,
                img.F(kHdrCentre + 2) * fx.scale};
  // Animated positions are scaled at use by the same factor that scaled the meshes and transforms.
  t->fKeyPosScale = fx.scale;
  // The slot is marked in use before the animations and levels are fixed, and on failure the
  // caller zeroes the whole slot.
  t->dwFlags = SPW_OBJTYPE_IN_USE;
  // Order matters because FixLods starts claiming from the cursor that FixAnimations leaves.
  return FixAnimations(fx) && FixLods(fx);
}

// The image of an open file, none (with a trace) when its size word or body is bad.
uint8_t* ReadImage(FILE* f, const std::string& path, uint32_t* outSize) {
  uint8_t sizeWord[4];
  int64_t mtime = 0;
  uint64_t fileSize = 0;
  // The file size from the platform bounds the size word below, so a damaged word cannot ask for
  // more than the file holds.
  if (std::fread(sizeWord, 1, 4, f) != 4 || !PLAT_FileStat(path.c_str(), &mtime, &fileSize)) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile(): %s has no size word\n", path.c_str());
    return nullptr;
  }
  const uint32_t size = PLAT_LoadLE32(sizeWord);
  // Example: a size word of 40 is below the 68-byte header and fails, as does any size above the
  // file length or SPW_OBJSMEM_SIZE.
  if (size < kHeaderWords * 4 || size > fileSize || size > kMaxImageSize) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile(): %s claims %u bytes of %llu\n", path.c_str(), size,
               static_cast<unsigned long long>(fileSize));
    return nullptr;
  }
  auto* image = static_cast<uint8_t*>(SGE_MemAlloc(SPW_ObjsMem, size));
  if (!image) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile(): no memory for %u bytes\n", size);
    return nullptr;
  }
  // The size word is part of the image and counted in its size, so only size - 4 bytes remain to
  // read.
  std::memcpy(image, sizeWord, 4);
  if (std::fread(image + 4, 1, size - 4, f) != size - 4) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile(): %s is cut short\n", path.c_str());
    SGE_MemFree(image);
    return nullptr;
  }
  *outSize = size;
  return image;
}

// Searches from slot 699 downward and takes the first slot without the in-use bit; 700 means no
// slot is free.
int32_t FindPackedSlot() {
  for (int32_t slot = SPW_MAX_OBJECT_TYPES - 1; slot >= 0; --slot)
    if (!(SPW_ObjectTypes[slot].dwFlags & SPW_OBJTYPE_IN_USE)) return slot;
  return SPW_NO_OBJECT_TYPE;
}

}  // namespace

std::string SPW_PackedObjectPath(const char* fileName) {
  std::string path(fileName ? fileName : "");
  // Only a dot after the last separator starts an extension. Example: data/ships/hull.pow becomes
  // data/ships/hull.pdo, while data.v2/hull keeps its dot and becomes data.v2/hull.pdo.
  size_t slash = path.find_last_of("/\\:");
  size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".pdo";
}

int32_t SPW_SetPackedLowRes(int32_t flag) {
  int32_t previous = g_lowRes;
  g_lowRes = flag;
  return previous;
}

int32_t SPW_PACKDOBJ_LoadObjectFile(const char* fileName, SPW_DISPLAY* display,
                                    int32_t* outSlot, float scale) {
  // The slot reads 700 on every failure path below.
  if (outSlot) *outSlot = SPW_NO_OBJECT_TYPE;
  if (!fileName || !SPW_ObjectTypes) return 0;
  // Textures of the load come in the driver's low resolution while the switch is on.
  SPW_LowResTextureScope lowRes(display, g_lowRes);
  int32_t slot = SPW_NO_OBJECT_TYPE;
  const std::string name = SPW_ObjectBaseName(fileName);
  // Types are found by the file's base name, which FixImage writes into szName, so loading the
  // same file again returns the existing slot.
  if (SPW_FindObjectType(name.c_str(), &slot)) {
    if (outSlot) *outSlot = slot;
    return 1;
  }
  const std::string path = SPW_PackedObjectPath(fileName);
  PLAT_FileHandle f(PLAT_FOpen(path.c_str(), "rb"));
  if (!f) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile(): Fail to open file %s\n", path.c_str());
    return 0;
  }
  uint32_t size = 0;
  uint8_t* image = ReadImage(f.get(), path, &size);
  if (!image) return 0;
  // The slot is chosen only after the image is fully read, so a file that cannot be read never
  // touches the table.
  slot = FindPackedSlot();
  if (slot == SPW_NO_OBJECT_TYPE) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile(): no free object type slot for %s\n", path.c_str());
    SGE_MemFree(image);
    return 0;
  }
  // The cursor starts at 0, so the header claim at offset 0 is the first claim.
  Fixup fx{{image, size, 0}, &SPW_ObjectTypes[slot], &name, display, scale, 0, 0, 0};
  if (!FixImage(fx)) {
    PLAT_Trace("SPW_PACKDOBJ_LoadObjectFile(): %s is damaged\n", path.c_str());
    // The records and the image are freed separately, and the slot is zeroed so it reads as free
    // again.
    SGE_MemFree(fx.type->pPackedData);
    std::memset(fx.type, 0, sizeof *fx.type);
    SGE_MemFree(image);
    return 0;
  }
  SPW_CountLodTextures(fx.type);
  if (outSlot) *outSlot = slot;
  return 1;
}

void SPW_FreePackedObject(int32_t slot) {
  // The image goes first because its pointer lives in the block that pPackedData frees.
  SPW_DOBJTYPE* t = SPW_GetObjectType(slot);
  if (!t || !t->pPacked) return;
  SGE_MemFree(t->pPacked->pImage);
  SGE_MemFree(t->pPackedData);
  // Zeroing clears the in-use bit, so FindPackedSlot and SPW_FindObjectType treat the slot as
  // free.
  std::memset(t, 0, sizeof *t);
}
