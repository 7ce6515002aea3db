// The GLSL program every draw uses: it places pre-transformed vertices with perspective, and
// does what fixed function cannot reproduce exactly: the texture stage's operations, the alpha
// test on whole alpha values, and fog taken from the specular alpha.
//
// A software rasteriser runs every branch of the fragment code for every pixel, so a program
// that read the stage's operations, the alpha test and fog from uniforms spent most of a
// frame's time on branches it did not take. Each combination of those switches that is drawn
// gets a build of its own with them as constants. The general build, which reads them from
// uniforms, stays for a combination whose own build fails.
#include <cstdio>

#include "platform/gfx/internal.h"
#include "platform/trace.h"

namespace {

// Vertices are in pixels with centres on whole numbers, y down; w = 1 / rhw restores the
// perspective for interpolation.
const char* kVertex = R"(#version 120
uniform vec2 uTarget;
attribute vec4 aPos;
attribute vec4 aDiffuse;
attribute vec4 aSpecular;
attribute vec2 aUV;
void main() {
  float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;
  vec3 ndc = vec3((aPos.x + 0.5) * 2.0 / uTarget.x - 1.0,
                  1.0 - (aPos.y + 0.5) * 2.0 / uTarget.y,
                  aPos.z * 2.0 - 1.0);
  gl_Position = vec4(ndc * w, w);
  gl_FrontColor = aDiffuse.zyxw;
  gl_FrontSecondaryColor = aSpecular.zyxw;
  gl_TexCoord[0] = vec4(aUV, 0.0, 1.0);
}
)";

// The switches come first: uniforms in the general build, constants in the others.
const char* kSwitchUniforms = R"(
uniform int uUseTex;
uniform int uColorOp, uColorArg1, uColorArg2, uAlphaOp, uAlphaArg1, uAlphaArg2;
uniform int uAlphaTest, uAlphaFunc;
uniform int uFog;
uniform int uSpecular;
)";
const char* kSwitchConstants = R"(
const int uUseTex = %u;
const int uColorOp = %u, uColorArg1 = %u, uColorArg2 = %u;
const int uAlphaOp = %u, uAlphaArg1 = %u, uAlphaArg2 = %u;
const int uAlphaTest = %u, uAlphaFunc = %u;
const int uFog = %u;
const int uSpecular = %u;
)";

// Operation and argument numbers are those of PLAT_GFX_TOP_ and PLAT_GFX_TA_.
const char* kFragment = R"(
uniform sampler2D uTex;
uniform vec4 uTFactor;
uniform int uAlphaRef;
uniform vec3 uFogColor;

vec4 arg(int a, vec4 tex, vec4 diff, vec4 specular) {
  if (a == 2) return tex;
  if (a == 3) return uTFactor;
  if (a == 4) return specular;
  return diff;
}

vec4 op(int o, vec4 a1, vec4 a2, vec4 tex, vec4 diff) {
  if (o == 2) return a1;
  if (o == 3) return a2;
  if (o == 4) return a1 * a2;
  if (o == 5) return clamp(2.0 * a1 * a2, 0.0, 1.0);
  if (o == 6) return clamp(4.0 * a1 * a2, 0.0, 1.0);
  if (o == 7) return clamp(a1 + a2, 0.0, 1.0);
  if (o == 8) return clamp(a1 + a2 - 0.5, 0.0, 1.0);
  if (o == 10) return clamp(a1 - a2, 0.0, 1.0);
  if (o == 12) return mix(a2, a1, diff.a);
  if (o == 13) return mix(a2, a1, tex.a);
  return diff;
}

bool passes(int f, int a, int r) {
  if (f == 1) return false;
  if (f == 2) return a < r;
  if (f == 3) return a == r;
  if (f == 4) return a <= r;
  if (f == 5) return a > r;
  if (f == 6) return a != r;
  if (f == 7) return a >= r;
  return true;
}

void main() {
  vec4 diff = gl_Color;
  vec4 specular = gl_SecondaryColor;
  // A stage without a texture passes the vertex colour through, whatever its operations.
  vec4 tex = uUseTex != 0 ? texture2D(uTex, gl_TexCoord[0].st) : vec4(1.0);
  vec4 c = diff;
  if (uUseTex != 0 && uColorOp != 1) {
    c.rgb = op(uColorOp, arg(uColorArg1, tex, diff, specular), arg(uColorArg2, tex, diff, specular),
               tex, diff).rgb;
    if (uAlphaOp != 1)
      c.a = op(uAlphaOp, arg(uAlphaArg1, tex, diff, specular), arg(uAlphaArg2, tex, diff, specular),
               tex, diff).a;
  }
  if (uSpecular != 0) c.rgb = clamp(c.rgb + specular.rgb, 0.0, 1.0);
  if (uAlphaTest != 0 && !passes(uAlphaFunc, int(floor(c.a * 255.0 + 0.5)), uAlphaRef)) discard;
  if (uFog != 0) c.rgb = mix(uFogColor, c.rgb, specular.a);
  gl_FragColor = c;
}
)";

GLuint Compile(GLenum kind, const char* const* parts, GLsizei count) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, count, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    PLAT_Trace("PLATGFX: shader compile failed: %s\n", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The key's fields, four bits each but for the one-bit switches.
enum : unsigned {
  kKeyUseTex = 0, kKeyColorOp = 1, kKeyColorArg1 = 5, kKeyColorArg2 = 9, kKeyAlphaOp = 13,
  kKeyAlphaArg1 = 17, kKeyAlphaArg2 = 21, kKeyAlphaTest = 25, kKeyAlphaFunc = 26, kKeyFog = 30,
  kKeySpecular = 31
};

unsigned Field(uint64_t key, unsigned at, unsigned bits) {
  return static_cast<unsigned>(key >> at) & ((1u << bits) - 1);
}

// Links a build from its switch declarations; false, with the trace, when GL refuses it.
bool Build(PLATG_Program* p, const char* switches) {
  const char* vertex[] = {kVertex};
  const char* fragment[] = {"#version 120\n", switches, kFragment};
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, 1);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, 3);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  p->program = glCreateProgram();
  glAttachShader(p->program, vs);
  glAttachShader(p->program, fs);
  // Position on attribute 0 keeps every build drawable under every GL profile.
  glBindAttribLocation(p->program, PLATG_ATTRIB_POS, "aPos");
  glBindAttribLocation(p->program, PLATG_ATTRIB_DIFFUSE, "aDiffuse");
  glBindAttribLocation(p->program, PLATG_ATTRIB_SPECULAR, "aSpecular");
  glBindAttribLocation(p->program, PLATG_ATTRIB_UV, "aUV");
  glLinkProgram(p->program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p->program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetProgramInfoLog(p->program, sizeof log, nullptr, log);
    PLAT_Trace("PLATGFX: program link failed: %s\n", log);
    glDeleteProgram(p->program);
    p->program = 0;
    return false;
  }
  auto U = [&](const char* n) { return glGetUniformLocation(p->program, n); };
  p->uTarget = U("uTarget");
  p->uTex = U("uTex");
  p->uUseTex = U("uUseTex");
  p->uColorOp = U("uColorOp");
  p->uColorArg1 = U("uColorArg1");
  p->uColorArg2 = U("uColorArg2");
  p->uAlphaOp = U("uAlphaOp");
  p->uAlphaArg1 = U("uAlphaArg1");
  p->uAlphaArg2 = U("uAlphaArg2");
  p->uTFactor = U("uTFactor");
  p->uAlphaTest = U("uAlphaTest");
  p->uAlphaFunc = U("uAlphaFunc");
  p->uAlphaRef = U("uAlphaRef");
  p->uFog = U("uFog");
  p->uFogColor = U("uFogColor");
  p->uSpecular = U("uSpecular");
  return true;
}

// The build for the key: found, made now, or the general build when it cannot be made.
PLATG_Program* Find(PLAT_GfxDevice* dev, uint64_t key) {
  for (PLATG_Program& p : dev->builds)
    if (p.key == key) return p.program ? &p : &dev->prog;
  PLATG_Program p;
  p.key = key;
  char switches[512];
  std::snprintf(switches, sizeof switches, kSwitchConstants, Field(key, kKeyUseTex, 1),
                Field(key, kKeyColorOp, 4), Field(key, kKeyColorArg1, 4),
                Field(key, kKeyColorArg2, 4), Field(key, kKeyAlphaOp, 4),
                Field(key, kKeyAlphaArg1, 4), Field(key, kKeyAlphaArg2, 4),
                Field(key, kKeyAlphaTest, 1), Field(key, kKeyAlphaFunc, 4),
                Field(key, kKeyFog, 1), Field(key, kKeySpecular, 1));
  // A build that fails is remembered as failed, so that it is tried once.
  if (!Build(&p, switches))
    PLAT_Trace("PLATGFX: switches %llx draw with the general program\n",
               static_cast<unsigned long long>(key));
  dev->builds.push_back(p);
  return p.program ? &dev->builds.back() : &dev->prog;
}

// Every uniform of the build from the states: each build keeps its own values, so a build
// taken up again after others were drawn must not show what it held before.
void Uniforms(const PLAT_GfxDevice* dev, const PLATG_Program& p, uint64_t key) {
  using S = PLAT_GfxState;
  auto st = [&](S s) { return dev->states[static_cast<int>(s)]; };
  glUniform2f(p.uTarget, static_cast<float>(dev->width), static_cast<float>(dev->height));
  glUniform1i(p.uTex, 0);
  glUniform1i(p.uUseTex, static_cast<GLint>(Field(key, kKeyUseTex, 1)));
  glUniform1i(p.uColorOp, static_cast<GLint>(Field(key, kKeyColorOp, 4)));
  glUniform1i(p.uColorArg1, static_cast<GLint>(Field(key, kKeyColorArg1, 4)));
  glUniform1i(p.uColorArg2, static_cast<GLint>(Field(key, kKeyColorArg2, 4)));
  glUniform1i(p.uAlphaOp, static_cast<GLint>(Field(key, kKeyAlphaOp, 4)));
  glUniform1i(p.uAlphaArg1, static_cast<GLint>(Field(key, kKeyAlphaArg1, 4)));
  glUniform1i(p.uAlphaArg2, static_cast<GLint>(Field(key, kKeyAlphaArg2, 4)));
  uint32_t tf = st(S::TextureFactor);
  glUniform4f(p.uTFactor, ((tf >> 16) & 0xFF) / 255.0f, ((tf >> 8) & 0xFF) / 255.0f,
              (tf & 0xFF) / 255.0f, (tf >> 24) / 255.0f);
  glUniform1i(p.uAlphaTest, static_cast<GLint>(Field(key, kKeyAlphaTest, 1)));
  glUniform1i(p.uAlphaFunc, static_cast<GLint>(Field(key, kKeyAlphaFunc, 4)));
  glUniform1i(p.uAlphaRef, static_cast<GLint>(st(S::AlphaRef)));
  glUniform1i(p.uFog, static_cast<GLint>(Field(key, kKeyFog, 1)));
  uint32_t fc = st(S::FogColor);
  glUniform3f(p.uFogColor, ((fc >> 16) & 0xFF) / 255.0f, ((fc >> 8) & 0xFF) / 255.0f,
              (fc & 0xFF) / 255.0f);
  glUniform1i(p.uSpecular, static_cast<GLint>(Field(key, kKeySpecular, 1)));
}

}  // namespace

bool PLATG_CreateProgram(PLAT_GfxDevice* dev) {
  PLATG_Program& p = dev->prog;
  if (!Build(&p, kSwitchUniforms)) {
    PLATG_DestroyProgram(dev);
    return false;
  }
  dev->current = nullptr;
  return true;
}

void PLATG_DestroyProgram(PLAT_GfxDevice* dev) {
  glUseProgram(0);
  for (PLATG_Program& p : dev->builds)
    if (p.program) glDeleteProgram(p.program);
  dev->builds.clear();
  if (dev->prog.program) glDeleteProgram(dev->prog.program);
  dev->prog = PLATG_Program{};
  dev->current = nullptr;
}

uint64_t PLATG_ProgramKey(const PLAT_GfxDevice* dev, bool useTexture) {
  using S = PLAT_GfxState;
  using T = PLAT_GfxStageState;
  auto st = [&](S s) { return dev->states[static_cast<int>(s)]; };
  auto tss = [&](T s) { return dev->stage[0][static_cast<int>(s)]; };
  uint64_t key = 0;
  auto put = [&](unsigned at, uint32_t v) { key |= static_cast<uint64_t>(v) << at; };
  // An operation that selects one argument does not read the other: leaving it out keeps
  // draws that differ only there on one build.
  auto stage = [&](unsigned atOp, T op, unsigned atArg1, T arg1, unsigned atArg2, T arg2) {
    const uint32_t o = tss(op) & 0xF;
    put(atOp, o);
    if (o == PLAT_GFX_TOP_DISABLE) return;
    if (o != PLAT_GFX_TOP_SELECTARG2) put(atArg1, tss(arg1) & 0xF);
    if (o != PLAT_GFX_TOP_SELECTARG1) put(atArg2, tss(arg2) & 0xF);
  };
  // Without a texture, or with the colour operation off, the stage passes the vertex colour.
  if (useTexture && tss(T::ColorOp) != PLAT_GFX_TOP_DISABLE) {
    put(kKeyUseTex, 1);
    stage(kKeyColorOp, T::ColorOp, kKeyColorArg1, T::ColorArg1, kKeyColorArg2, T::ColorArg2);
    stage(kKeyAlphaOp, T::AlphaOp, kKeyAlphaArg1, T::AlphaArg1, kKeyAlphaArg2, T::AlphaArg2);
  }
  // A test that always passes is no test.
  if (st(S::AlphaTestEnable) && st(S::AlphaFunc) != PLAT_GFX_CMP_ALWAYS) {
    put(kKeyAlphaTest, 1);
    put(kKeyAlphaFunc, st(S::AlphaFunc) & 0xF);
  }
  put(kKeyFog, st(S::FogEnable) ? 1 : 0);
  put(kKeySpecular, st(S::SpecularEnable) ? 1 : 0);
  return key;
}

const PLATG_Program& PLATG_UseProgram(PLAT_GfxDevice* dev, bool useTexture) {
  const uint64_t key = PLATG_ProgramKey(dev, useTexture);
  if (!dev->current || key != dev->currentKey) {
    PLATG_Program* p = Find(dev, key);
    glUseProgram(p->program);
    dev->current = p;
    dev->currentKey = key;
    Uniforms(dev, *p, key);
  }
  return *dev->current;
}
