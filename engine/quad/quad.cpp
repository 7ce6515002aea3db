// The quad drawers: a frame and a place on a node become four vertices for the driver's
// physical polygon call (screen pixels, one texture pair).
#include "engine/quad/quad.h"

#include <cmath>

namespace {

// Screen rectangle and texture rectangle of one quad.
struct Quad {
  // The screen corners are display pixels, with (x0, y0) at the top-left and (x1, y1) at the
  // bottom-right; u0..v1 are the texture coordinates pinned to those same corners.
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

// Most drawers add the caller's (x, y) to this point; SPW_DrawFrameColoured instead uses the
// origin without the rectangle corner.
SPW_POINT TopLeft(const SPW_DISPLAYNODE* node) {
  return {node->origin.x + node->rect.x0, node->origin.y + node->rect.y0};
}

// Whatever w and h are, the quad spans the frame's whole texture rectangle (u to u + du, v to v +
// dv), so a size other than nWidth x nHeight stretches the image. For example, x = 10 and w = 32
// give x0 = 10 and x1 = 42.
Quad FrameQuad(const SPW_B2DFRAME* frame, float x, float y, float w, float h) {
  return {x, y, x + w, y + h, frame->u, frame->v, frame->u + frame->du, frame->v + frame->dv};
}

// A centred quad starts at the centre minus half its size, halved as an integer.
Quad CentredQuad(const SPW_B2DFRAME* frame, float cx, float cy, float w, float h) {
  // The size is cut to an integer before halving. For w = 33, 33 / 2 = 16, so the quad spans cx -
  // 16 to cx + 17. A width of 33.6 also halves to 16.
  float x = cx - static_cast<float>(static_cast<int32_t>(w) / 2);
  float y = cy - static_cast<float>(static_cast<int32_t>(h) / 2);
  return FrameQuad(frame, x, y, w, h);
}

// Corners top-left, bottom-left, bottom-right, top-right.
void Corners(const Quad& q, float depth, uint32_t colour, SPPD_VERTEX v[4]) {
  // The corners go round the rectangle, and each screen corner keeps its own texture corner, so
  // the image is not mirrored. All four vertices get the same colour and depth, with the first
  // field set to 0.
  v[0] = {0, colour, q.x0, q.y0, depth, q.u0, q.v0};
  v[1] = {0, colour, q.x0, q.y1, depth, q.u0, q.v1};
  v[2] = {0, colour, q.x1, q.y1, depth, q.u1, q.v1};
  v[3] = {0, colour, q.x1, q.y0, depth, q.u1, q.v0};
}

// Returns 0 when the display has no driver or the driver lacks the polygon call. Otherwise it
// returns the driver's own result for the four vertices and the frame's texture id.
int32_t Submit(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, const SPPD_VERTEX v[4]) {
  SPW_DISPLAY* display = node->pDisplay;
  SPPD_DRIVERTABLE* drv = SPW_GetDisplayDriver(display);
  if (!drv || !drv->SPPD_RenderFVFPolygonPhysical) return 0;
  return drv->SPPD_RenderFVFPolygonPhysical(display, v, 4, 1, frame->nTextureId);
}

int32_t DrawQuad(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, const Quad& q, float depth,
                 uint32_t colour) {
  SPPD_VERTEX v[4];
  Corners(q, depth, colour, v);
  return Submit(node, frame, v);
}

// Cuts the quad to the clip and moves its texture edges by the same share of the texture
// rectangle, so what stays visible is not stretched.
int32_t DrawClipped(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, Quad q, float depth,
                    uint32_t colour, const SPW_RECT* clip) {
  // A null clip draws the whole quad.
  if (!clip) return DrawQuad(node, frame, q, depth, colour);
  const float w = q.x1 - q.x0, h = q.y1 - q.y0;
  // An empty frame has no share to cut by.
  if (!(w > 0) || !(h > 0)) return 0;
  // A quad wholly outside the clip is dropped. One that only touches a clip edge (for example q.x0
  // == clip->x1) passes this test and becomes a quad of zero width.
  if (q.x0 > clip->x1 || q.x1 < clip->x0 || q.y0 > clip->y1 || q.y1 < clip->y0) return 0;
  const float du = q.u1 - q.u0, dv = q.v1 - q.v0;
  // Every edge's share below is measured against the uncut quad, so cutting one edge does not
  // change the share used for the next.
  const Quad whole = q;
  // Example: x0 = 0, x1 = 100, u0 = 0, u1 = 1 and clip->x0 = 25 give u0 = 0 + 25 * 1 / 100 = 0.25
  // and x0 = 25, so the visible three quarters keep their scale.
  if (whole.x0 < clip->x0) {
    q.u0 = whole.u0 + (clip->x0 - whole.x0) * du / w;
    q.x0 = clip->x0;
  }
  if (whole.y0 < clip->y0) {
    q.v0 = whole.v0 + (clip->y0 - whole.y0) * dv / h;
    q.y0 = clip->y0;
  }
  // Example: y0 = 0, y1 = 100, v1 = 1 and clip->y1 = 80 give v1 = 1 - 20 * 1 / 100 = 0.8.
  if (whole.y1 > clip->y1) {
    q.v1 = whole.v1 - (whole.y1 - clip->y1) * dv / h;
    q.y1 = clip->y1;
  }
  if (whole.x1 > clip->x1) {
    q.u1 = whole.u1 - (whole.x1 - clip->x1) * du / w;
    q.x1 = clip->x1;
  }
  return DrawQuad(node, frame, q, depth, colour);
}


}  // namespace

int32_t SPW_DrawFrame(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, float x, float y,
                      float depth, uint32_t colour) {
  if (!node || !frame) return 0;
  SPW_POINT tl = TopLeft(node);
  // The quad takes the frame's own pixel size.
  return DrawQuad(node, frame, FrameQuad(frame, tl.x + x, tl.y + y, frame->nWidth, frame->nHeight),
                  depth, colour);
}

int32_t SPW_DrawNodeItem(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, float x, float y,
                         float depth, uint32_t colour) {
  // Only the frame is checked here, because the offsets are read from it; the node is checked by
  // SPW_DrawFrame.
  if (!frame) return 0;
  return SPW_DrawFrame(node, frame, x + frame->nOffsetX, y + frame->nOffsetY, depth, colour);
}

int32_t SPW_DrawFrameColoured(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, float x, float y,
                              float depth, uint32_t colour) {
  if (!node || !frame) return 0;
  // The frame offset is added here, but the node's rectangle corner is not.
  float left = node->origin.x + x + frame->nOffsetX, top = node->origin.y + y + frame->nOffsetY;
  return DrawQuad(node, frame, FrameQuad(frame, left, top, frame->nWidth, frame->nHeight), depth,
                  colour);
}

int32_t SPW_DrawFrameAt(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, float x, float y,
                        float depth, float w, float h, uint32_t colour) {
  if (!node || !frame) return 0;
  SPW_POINT tl = TopLeft(node);
  // The frame is stretched to w x h because FrameQuad always spans the full texture rectangle.
  return DrawQuad(node, frame, FrameQuad(frame, tl.x + x, tl.y + y, w, h), depth, colour);
}

int32_t SPW_DrawFramePart(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, float x, float y,
                          float depth, uint32_t colour, float fx, float fy) {
  if (!node || !frame) return 0;
  SPW_POINT tl = TopLeft(node);
  // The screen size and the far texture edges both shrink by fx and fy, so the image keeps its
  // scale. For example, nWidth = 64 and fx = 0.5 draw 32 pixels showing the left half of the
  // texture (u to u + du / 2).
  Quad q = FrameQuad(frame, tl.x + x, tl.y + y, frame->nWidth * fx, frame->nHeight * fy);
  q.u1 = frame->u + frame->du * fx;
  q.v1 = frame->v + frame->dv * fy;
  return DrawQuad(node, frame, q, depth, colour);
}

int32_t SPW_DrawFrameRotated(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, float x, float y,
                             float depth, uint32_t colour, float angle, float mx, float my) {
  if (!node || !frame) return 0;
  SPW_POINT tl = TopLeft(node);
  SPPD_VERTEX v[4];
  Corners(FrameQuad(frame, tl.x + x, tl.y + y, frame->nWidth, frame->nHeight), depth, colour, v);
  // Each corner turns about the display's (0, 0), not about the quad's own centre, and is then
  // moved by (mx, my). For example, with angle = pi/2 the corner (10, 0) goes to (0, 10) plus (mx,
  // my).
  const float c = std::cos(angle), s = std::sin(angle);
  for (SPPD_VERTEX& p : v) {
    const float px = p.x, py = p.y;
    p.x = px * c - py * s + mx;
    p.y = px * s + py * c + my;
  }
  return Submit(node, frame, v);
}

namespace {

// The vertex where the edge a-b crosses the line, texture and all; t is the share from a.
SPPD_VERTEX Between(const SPPD_VERTEX& a, const SPPD_VERTEX& b, float t) {
  // The new vertex starts as a copy of a, so its colour, depth and first field come from a; only
  // position and texture are interpolated.
  SPPD_VERTEX v = a;
  v.x = a.x + (b.x - a.x) * t;
  v.y = a.y + (b.y - a.y) * t;
  v.u = a.u + (b.u - a.u) * t;
  v.v = a.v + (b.v - a.v) * t;
  return v;
}

// The convex polygon cut to the side of one clip line where inside(v) >= 0, inside falling
// linearly along an edge. A convex quad cut by four lines keeps at most eight corners.
constexpr int32_t kClippedCorners = 8;
template <typename Side>
int32_t CutPolygon(const SPPD_VERTEX* in, int32_t n, SPPD_VERTEX* out, Side inside) {
  // The code walks each edge a->b, including the closing edge from the last corner back to the
  // first. It keeps a when a lies inside, and adds the crossing point when a and b lie on
  // different sides.
  int32_t m = 0;
  for (int32_t i = 0; i < n; ++i) {
    const SPPD_VERTEX& a = in[i];
    const SPPD_VERTEX& b = in[(i + 1) % n];
    const float da = inside(a), db = inside(b);
    if (da >= 0) out[m++] = a;
    // inside() falls linearly along the edge, so t = da / (da - db) is where it reaches zero. For
    // example, da = 3 and db = -1 give t = 0.75 from a.
    if ((da >= 0) != (db >= 0) && m < kClippedCorners) out[m++] = Between(a, b, da / (da - db));
    // Output stops at kClippedCorners, the size of the caller's buffers.
    if (m >= kClippedCorners) break;
  }
  return m;
}

}  // namespace

int32_t SPW_DrawFrameRotatedClipped(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, float x,
                                    float y, float depth, uint32_t colour, float angle, float mx,
                                    float my, const SPW_RECT* clip) {
  if (!clip) return SPW_DrawFrameRotated(node, frame, x, y, depth, colour, angle, mx, my);
  if (!node || !frame) return 0;
  SPW_POINT tl = TopLeft(node);
  SPPD_VERTEX a[kClippedCorners], b[kClippedCorners];
  Corners(FrameQuad(frame, tl.x + x, tl.y + y, frame->nWidth, frame->nHeight), depth, colour, a);
  const float c = std::cos(angle), s = std::sin(angle);
  for (int32_t i = 0; i < 4; ++i) {
    const float px = a[i].x, py = a[i].y;
    a[i].x = px * c - py * s + mx;
    a[i].y = px * s + py * c + my;
  }
  // The four passes alternate between the buffers (a to b, b to a, a to b, b to a), so the final
  // polygon ends up in a. Each side function is positive inside; for example, v.x - clip->x0 keeps
  // points right of the left edge.
  int32_t n = CutPolygon(a, 4, b, [clip](const SPPD_VERTEX& v) { return v.x - clip->x0; });
  n = CutPolygon(b, n, a, [clip](const SPPD_VERTEX& v) { return clip->x1 - v.x; });
  n = CutPolygon(a, n, b, [clip](const SPPD_VERTEX& v) { return v.y - clip->y0; });
  n = CutPolygon(b, n, a, [clip](const SPPD_VERTEX& v) { return clip->y1 - v.y; });
  // Fewer than three corners enclose no area, so nothing is drawn and the result is 0.
  if (n < 3) return 0;
  SPPD_DRIVERTABLE* drv = SPW_GetDisplayDriver(node->pDisplay);
  if (!drv || !drv->SPPD_RenderFVFPolygonPhysical) return 0;
  return drv->SPPD_RenderFVFPolygonPhysical(node->pDisplay, a, static_cast<uint32_t>(n), 1,
                                            frame->nTextureId);
}

int32_t SPW_DrawNodeItems(SPW_DISPLAYNODE* node, const SPW_B2DSET* set, float x, float y,
                          float depth) {
  if (!node || !set) return 0;
  // The result is the driver result of the last frame drawn, not a sum; it is 0 if no frame has a
  // texture.
  int32_t result = 0;
  for (const SPW_B2DFRAME* f : SGE_ListRecords<SPW_B2DFRAME>(&set->frames))
    if (f->nTextureId) result = SPW_DrawNodeItem(node, f, x, y, depth, set->dwColour);
  return result;
}

int32_t SPW_DrawSetScaled(SPW_DISPLAYNODE* node, const SPW_B2DSET* set, float x, float y,
                          float depth, float sx, float sy) {
  if (!node || !set) return 0;
  int32_t result = 0;
  for (const SPW_B2DFRAME* f : SGE_ListRecords<SPW_B2DFRAME>(&set->frames)) {
    if (!f->nTextureId) continue;
    // The node's top-left is added unscaled inside SPW_DrawFrameAt; only the position relative to
    // it is scaled. For example, x = 10, nOffsetX = 4 and sx = 2 give 28 pixels from the top-left.
    result = SPW_DrawFrameAt(node, f, (x + f->nOffsetX) * sx, (y + f->nOffsetY) * sy, depth,
                             f->nWidth * sx, f->nHeight * sy, set->dwColour);
  }
  return result;
}

int32_t SPW_DrawFrameClipped(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, float cx, float cy,
                             float depth, uint32_t colour, const SPW_RECT* clip) {
  if (!node || !frame) return 0;
  SPW_POINT tl = TopLeft(node);
  // Here (cx, cy) is the centre of the frame, not its corner.
  return DrawClipped(node, frame,
                     CentredQuad(frame, tl.x + cx, tl.y + cy, frame->nWidth, frame->nHeight),
                     depth, colour, clip);
}

int32_t SPW_DrawFrameClippedAt(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, float x, float y,
                               float depth, uint32_t colour, const SPW_RECT* clip) {
  if (!node || !frame) return 0;
  SPW_POINT tl = TopLeft(node);
  return DrawClipped(node, frame,
                     FrameQuad(frame, tl.x + x, tl.y + y, frame->nWidth, frame->nHeight), depth,
                     colour, clip);
}

int32_t SPW_DrawGlyph(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, float cx, float cy,
                      float depth, uint32_t colour, const SPW_RECT* clip, float scale) {
  // The same scale is used on both axes.
  const SPW_POINT centre{cx, cy}, scales{scale, scale};
  return SPW_DrawFrameScaledClipped(node, frame, &centre, depth, colour, &scales, clip);
}

int32_t SPW_DrawFrameScaledClipped(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame,
                                   const SPW_POINT* centre, float depth, uint32_t colour,
                                   const SPW_POINT* scale, const SPW_RECT* clip) {
  if (!node || !frame || !centre || !scale) return 0;
  SPW_POINT tl = TopLeft(node);
  // The scaled size is centred on the point, then cut to the clip with its texture moved in
  // proportion.
  return DrawClipped(node, frame,
                     CentredQuad(frame, tl.x + centre->x, tl.y + centre->y,
                                 frame->nWidth * scale->x, frame->nHeight * scale->y),
                     depth, colour, clip);
}
