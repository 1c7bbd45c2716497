/*
 * Holds the GLSL bodies of the built-in passes. kCommon declares the shared uniforms and helpers
 * that other bodies use without declaring them, so it has to precede them in the assembled source.
 * Vertex and fragment bodies pair up through equally named in and out variables; renaming or
 * retyping one means changing its partner too. Variants are chosen with #ifdef, from defines
 * placed ahead of the body.
 */
#include "platform/render/shader_sources.h"

namespace engine::shadersrc {

// SoftShoulder meets the straight part at 0.8 with the same slope, so no edge shows; an input of
// 1.0 gives about 0.93. In ApplyFog, x picks the mode, y is the density, and z and w are the
// linear start and end. The mode is a float, so it is compared at half steps. The factor f is the
// share of surface colour kept: start 10, end 50 and distance 30 give 0.5. The 1e-4 floor avoids
// dividing by zero when start equals end.
const char* const kCommon = R"(
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixV;
uniform mat4 _MatrixP;
uniform mat4 _MatrixVP;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _Time;
uniform vec4 _ProjectionParams;
uniform vec4 _ScreenParams;
uniform vec4 _SunDirection;
uniform vec4 _SunColor;
uniform vec4 _AmbientSky;
uniform vec4 _AmbientEquator;
uniform vec4 _AmbientGround;
uniform vec4 _FogColor;
uniform vec4 _FogParams;
uniform sampler2D _ShadowMap;
uniform mat4 _ShadowMatrix;
uniform vec4 _ShadowParams;
uniform float _ShadowsOn;
uniform float _ReceiveShadows;

// Keeps bright paint from clipping: linear up to 0.8, then a soft shoulder towards 1.
vec3 SoftShoulder(vec3 c) {
  vec3 over = max(c - 0.8, 0.0);
  return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}

vec3 ApplyFog(vec3 c, vec3 worldPos) {
  float mode = _FogParams.x;
  if (mode < 0.5) return c;
  float d = length(worldPos - _WorldSpaceCameraPos.xyz);
  float f;
  if (mode < 1.5) f = clamp((_FogParams.w - d) / max(_FogParams.w - _FogParams.z, 1e-4), 0.0, 1.0);
  else if (mode < 2.5) f = exp(-_FogParams.y * d);
  else f = exp(-(_FogParams.y * d) * (_FogParams.y * d));
  return mix(_FogColor.rgb, c, f);
}
)";

// Normals use the transposed world-to-object matrix so that they stay perpendicular to surfaces
// under non-uniform scale. Their length is not preserved, which is why the fragment code
// normalizes them.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUv0;
uniform vec4 _MainTex_ST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 wp = _ObjectToWorld * vec4(aPosition, 1.0);
  vWorldPos = wp.xyz;
  vNormal = mat3(transpose(_WorldToObject)) * aNormal;
  vUv = aUv0 * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = aColor;
  gl_Position = _MatrixVP * wp;
}
)";

// ShadowAt shifts the point along its normal, then compares its biased depth with the map; points
// outside the map count as lit. A negative _ShadowParams.x selects a single sample, and its
// magnitude is the strength: 6 of 9 samples lit at strength 0.75 gives 0.75. Surfaces facing away
// from the sun skip the lookup, since their sun terms are already zero. _SunDirection is the way
// light travels, hence the negation. Glossiness sharpens the highlight as well as brightening it:
// 0.3 gives an exponent of 44. Fog comes before the shoulder, so fogged colours are compressed
// too.
const char* const kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform float _Cutoff;
#ifdef DECAL_PAINT
uniform vec4 _MainColor;
uniform vec4 _DecalColor;
#endif
out vec4 fragColor;

float ShadowAt(vec3 worldPos, vec3 n) {
  if (_ShadowsOn < 0.5 || _ReceiveShadows < 0.5) return 1.0;
  vec4 sc = _ShadowMatrix * vec4(worldPos + n * _ShadowParams.z, 1.0);
  vec3 p = sc.xyz / sc.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float z = p.z - _ShadowParams.y;
  float strength = abs(_ShadowParams.x);
  float lit = 0.0;
  if (_ShadowParams.x < 0.0) {
    lit = z > texture(_ShadowMap, p.xy).r ? 0.0 : 1.0;
  } else {
    // Percentage-closer filtering over 3 x 3 texels.
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) {
        vec2 o = vec2(float(x), float(y)) * _ShadowParams.w;
        lit += z > texture(_ShadowMap, p.xy + o).r ? 0.0 : 1.0;
      }
    lit /= 9.0;
  }
  return mix(1.0, lit, strength);
}

void main() {
#ifdef DECAL_PAINT
  // Paint with a decal over it: the texture's alpha says where the decal colour covers the paint.
  float cover = texture(_MainTex, vUv).a * _DecalColor.a;
  vec4 albedo = vec4(mix(_MainColor.rgb, _DecalColor.rgb, cover), 1.0) * _Color;
#else
  vec4 albedo = texture(_MainTex, vUv) * _Color;
#endif
#ifdef VERTEX_COLOR
  albedo *= vColor;
#endif
#ifdef ALPHA_TEST
  if (albedo.a < _Cutoff) discard;
#endif
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 l = -normalize(_SunDirection.xyz);
  float ndl = max(dot(n, l), 0.0);
  float shadow = ndl > 0.0 ? ShadowAt(vWorldPos, n) : 1.0;
  vec3 ambient = n.y >= 0.0 ? mix(_AmbientEquator.rgb, _AmbientSky.rgb, n.y)
                            : mix(_AmbientEquator.rgb, _AmbientGround.rgb, -n.y);
  vec3 v = normalize(_WorldSpaceCameraPos.xyz - vWorldPos);
  vec3 h = normalize(l + v);
  float specular = _Glossiness * 0.5 * pow(max(dot(n, h), 0.0), mix(8.0, 128.0, _Glossiness)) * ndl;
  vec3 c = albedo.rgb * (ambient + _SunColor.rgb * ndl * shadow) + _SunColor.rgb * specular * shadow;
#ifdef _EMISSION
  c += _EmissionColor.rgb;
#endif
  c = SoftShoulder(ApplyFog(c, vWorldPos));
#ifdef ALPHA_BLEND
  fragColor = vec4(c, albedo.a);
#else
  fragColor = vec4(c, 1.0);
#endif
}
)";

// UVs are scaled before the offset is added: a scale of 2 and an offset of 0.5 take 0.25 to 1.0.
const char* const kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUv0;
uniform vec4 _MainTex_ST;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
  vec4 wp = _ObjectToWorld * vec4(aPosition, 1.0);
  vWorldPos = wp.xyz;
  vUv = aUv0 * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = aColor;
  gl_Position = _MatrixVP * wp;
}
)";

// Neither fog nor the soft shoulder is applied, so colours pass through as multiplied. Greyscale
// runs after the tints, so those turn grey as well; its weights add up to 1, which keeps white
// white, and alpha is untouched.
const char* const kUnlitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
uniform vec4 _Color;
uniform vec4 _TintColor;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, vUv);
#ifdef PARTICLE
  c *= _TintColor;
#else
  c *= _Color;
#endif
#ifdef VERTEX_COLOR
  c *= vColor;
#endif
#ifdef GREYSCALE
  c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
#endif
  fragColor = c;
}
)";

// The view direction is the untransformed vertex position, so the mesh has to surround its own
// origin, and rotating the object does not turn the colours with it. Setting z from w makes the
// depth after division 0.99999 for every vertex, inside the far clip limit and below a depth
// buffer cleared to 1.
const char* const kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;
out vec3 vDir;
void main() {
  vDir = aPosition;
  vec4 p = _MatrixVP * (_ObjectToWorld * vec4(aPosition, 1.0));
  // On the far plane, just inside it, so anything drawn before hides the sky.
  gl_Position = vec4(p.xy, p.w * 0.99999, p.w);
}
)";

// The exponent bends the blend above the horizon: at 1.5, a height of 0.5 is about 63% of the way
// to the top colour. Below the horizon a fixed square root applies. The 0.01 floor prevents a
// division by zero, and the sign test keeps negative bases out of pow.
const char* const kSkyFragment = R"(
in vec3 vDir;
uniform vec4 _TopColor;
uniform vec4 _HorizonColor;
uniform vec4 _BottomColor;
uniform float _Exponent;
uniform samplerCube _Tex;
uniform vec4 _Tint;
uniform float _Exposure;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vDir);
#ifdef CUBE
  vec3 c = texture(_Tex, d).rgb * _Tint.rgb * 2.0 * _Exposure;
#else
  float e = max(_Exponent, 0.01);
  vec3 c = d.y >= 0.0 ? mix(_HorizonColor.rgb, _TopColor.rgb, pow(d.y, 1.0 / e))
                      : mix(_HorizonColor.rgb, _BottomColor.rgb, pow(-d.y, 0.5));
#endif
  fragColor = vec4(c, 1.0);
}
)";

// Normalized depth of -1..1 is remapped to 0..1, so a point at 0 yields 0.5.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
out float vDepth;
void main() {
  gl_Position = _MatrixVP * (_ObjectToWorld * vec4(aPosition, 1.0));
  vDepth = gl_Position.z / gl_Position.w * 0.5 + 0.5;
}
)";

const char* const kDepthFragment = R"(
in float vDepth;
out vec4 fragColor;
void main() { fragColor = vec4(vDepth, vDepth, vDepth, 1.0); }
)";

// Passes UVs through without _MainTex_ST, so a material's tiling has no effect on a blit.
const char* const kBlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec2 aUv0;
out vec2 vUv;
void main() {
  vUv = aUv0;
  gl_Position = _MatrixVP * (_ObjectToWorld * vec4(aPosition, 1.0));
}
)";

const char* const kBlitFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUv) * _Color; }
)";

// Reads no texture, uniform or varying, so the magenta shows whatever values the material holds.
const char* const kErrorFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

}  // namespace engine::shadersrc
