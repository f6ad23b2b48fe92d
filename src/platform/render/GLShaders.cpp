/*
 * Holds the GLSL text for the shadow depth, lit surface, particle, sky, post-processing and text
 * passes. The bodies carry no version line, so one must be placed ahead of them before compiling.
 * Surface and particle colours go out without display encoding; kPostFragment reads the scene
 * image and applies the 1/2.2 power as its last step. Names and locations form the contract
 * between stages: each vertex body's outputs must match the inputs of the fragment body it is
 * linked with.
 */
#include "platform/render/GLShaders.h"

namespace engine::gl_shaders {

// The version directive must come before any other code, so this text goes first. The ES branch
// also sets default precisions, because ES fragment shaders have none for float and
// sampler2DShadow has none in either stage; desktop GLSL needs neither.
const char* VersionHeader(bool es) {
  return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
            : "#version 330 core\n";
}

// Normals have a matrix of their own because under uneven scale the model matrix would tilt them
// off the surface. They can lose unit length on the way, so the fragment stage normalizes them
// again. vLightSpace is passed on undivided; Lit in the fragment body divides by w, maps the
// result to 0..1 and treats points outside that range as unshadowed, so geometry beyond the shadow
// map stays lit.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLightSpace;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vLightSpace = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Lambert and Blinn-Phong under one directional light with a hemisphere ambient,
// a rim term (_RimColor, _RimPower), an optional world-space floor checker and fog.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLightSpace;
layout(location = 0) out vec4 oColor;
uniform vec4 uColor;
uniform vec3 uColor2;
uniform float uCheckerScale;
uniform vec3 uEmission;
uniform vec3 uRimColor;
uniform float uRimPower;
uniform float uGloss;
uniform int uUnlit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform int uShadows;
uniform int uSoftShadows;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;

float Lit(vec3 n, vec3 l) {
  vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float slope = 1.0 - max(dot(n, l), 0.0);
  float ref = p.z - uShadowBias * (1.0 + 3.0 * slope);
  float lit = 0.0;
  if (uSoftShadows == 1) {
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, ref));
    lit /= 9.0;
  } else {
    lit = texture(uShadowMap, vec3(p.xy, ref));
  }
  return mix(1.0, lit, uShadowStrength);
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 albedo = uColor.rgb;
  if (uCheckerScale > 0.0) {
    float cell = mod(floor(vWorld.x * uCheckerScale) + floor(vWorld.z * uCheckerScale), 2.0);
    albedo = mix(uColor.rgb, uColor2, cell);
  }
  vec3 color = albedo;
  if (uUnlit == 0) {
    vec3 l = -uLightDirection;
    float ndl = max(dot(n, l), 0.0);
    float shadow = (uShadows == 1 && ndl > 0.0) ? Lit(n, l) : 1.0;
    vec3 v = normalize(uCameraPosition - vWorld);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * ndl * shadow;
    color = albedo * (ambient + uLightColor * ndl * shadow) + uLightColor * spec * 0.6;
    color += uRimColor * pow(1.0 - max(dot(n, v), 0.0), max(uRimPower, 0.01));
  }
  color += uEmission;
  if (uFog == 1) {
    float f = clamp((length(uCameraPosition - vWorld) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    color = mix(color, uFogColor, f * 0.7);
  }
  oColor = vec4(color, uColor.a);
}
)";

// Projects casters with the same uniform names and the same matrix order as kLitVertex. Both
// passes need equal uLightViewProjection values, or the depth stored here would not be comparable
// with the one Lit computes. Position stays at location 0 in both, so a mesh's vertex layout can
// serve either.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// Depth is written without any shader output, so main has nothing to do. The body must still
// exist, because Program::Build compiles two stages and ES will not link a program without a
// fragment shader.
const char* const kDepthFragment = R"(
void main() {}
)";

// No model matrix or size is applied, so the caller supplies finished world-space corners. aCorner
// tells the fragment stage where in the particle a pixel lies.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
  float falloff = 1.0 - smoothstep(0.3, 1.0, length(vCorner));
  oColor = vec4(vColor.rgb, vColor.a * falloff);
}
)";

// Builds one oversized triangle from gl_VertexID alone, with no vertex attributes. Ids 0, 1 and 2
// give p = (0,0), (2,0) and (0,2), hence clip positions (-1,-1), (3,-1) and (-1,3). The part
// inside the screen has vUV running from 0 to 1, and there is no diagonal seam as with two
// triangles. Draw exactly three vertices, with a vertex array bound as the core profile requires.
// The z of 0 falls at mid depth, so the caller's depth state decides how it mixes with a scene.
const char* const kFullscreenVertex = R"(
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sky behind the scene: each pixel's view ray, fading from the ground colour below
// the horizon through the horizon colour to the zenith.
const char* const kSkyFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 oColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
void main() {
  vec4 far = uInverseViewProjection * vec4(vUV * 2.0 - 1.0, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.6)) : mix(uHorizon, uGround, pow(-dir.y, 0.4));
  oColor = vec4(c, 1.0);
}
)";

// Order: depth of field, colour adjustments (exposure, filter, contrast around mid
// grey, saturation), lift/gamma/gain, tonemapping, vignette, then encoding for display.
const char* const kPostFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 oColor;
uniform sampler2D uScene;
uniform sampler2D uDepth;
uniform vec2 uTexel;
uniform vec2 uNearFar;
uniform float uAspect;
uniform int uColorAdjustments;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform vec3 uColorFilter;
uniform int uTonemap;
uniform int uVignette;
uniform float uVignetteIntensity;
uniform float uVignetteSmoothness;
uniform vec3 uVignetteColor;
uniform int uDepthOfField;
uniform vec3 uDofParams;
uniform int uLiftGammaGain;
uniform vec3 uLift;
uniform vec3 uGamma;
uniform vec3 uGain;

float LinearDepth(float d) {
  float z = d * 2.0 - 1.0;
  float n = uNearFar.x, f = uNearFar.y;
  return 2.0 * n * f / (f + n - z * (f - n));
}

vec3 Aces(vec3 x) {
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
  vec3 c = texture(uScene, vUV).rgb;
  if (uDepthOfField == 1) {
    float depth = LinearDepth(texture(uDepth, vUV).r);
    float coc = clamp((depth - uDofParams.x) / max(uDofParams.y - uDofParams.x, 0.001), 0.0, 1.0) * uDofParams.z;
    if (coc > 0.5) {
      vec3 sum = c;
      for (int i = 0; i < 12; ++i) {
        float a = float(i) * 2.39996;
        float r = sqrt((float(i) + 0.5) / 12.0) * coc;
        sum += texture(uScene, vUV + vec2(cos(a), sin(a)) * r * uTexel).rgb;
      }
      c = sum / 13.0;
    }
  }
  if (uColorAdjustments == 1) {
    c *= exp2(uExposure) * uColorFilter;
    c = 0.18 * pow(max(c, vec3(0.0)) / 0.18, vec3(1.0 + uContrast / 100.0));
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luma), c, 1.0 + uSaturation / 100.0);
  }
  if (uLiftGammaGain == 1) {
    c = uGain * (c + uLift * (1.0 - c));
    c = pow(max(c, vec3(0.0)), 1.0 / max(uGamma, vec3(0.01)));
  }
  // The fitted ACES curve takes its input at 0.6 of scene level, as the full ACES transform does.
  if (uTonemap == 2) c = Aces(c * 0.6);
  else if (uTonemap == 1) c = c * (1.0 + c / 4.0) / (1.0 + c);
  c = clamp(c, 0.0, 1.0);
  if (uVignette == 1) {
    vec2 d = abs(vUV - 0.5) * uVignetteIntensity * 2.0;
    d.x *= uAspect;
    float v = pow(clamp(1.0 - dot(d, d), 0.0, 1.0), uVignetteSmoothness * 5.0 + 0.01);
    c = mix(uVignetteColor, c, v);
  }
  oColor = vec4(pow(c, vec3(1.0 / 2.2)), 1.0);
}
)";

// Takes positions in the units of uScreen with the origin at the top left and y pointing down,
// hence the flipped sign for y. On an 800 by 600 screen, (400,150) maps to clip (0, 0.5).
const char* const kTextVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
uniform vec2 uScreen;
out vec2 vUV;
void main() {
  vUV = aUV;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The font texture's red channel is glyph coverage and scales alpha only. uColor goes out as
// given, without the display encoding that kPostFragment applies.
const char* const kTextFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 oColor;
uniform sampler2D uFont;
uniform vec4 uColor;
void main() { oColor = vec4(uColor.rgb, uColor.a * texture(uFont, vUV).r); }
)";

}  // namespace engine::gl_shaders
