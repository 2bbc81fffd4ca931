#pragma once
// GLSL 3.30 sources of the renderer's passes.

namespace arc::shaders {

// Lit or unlit world geometry with a faceted low-poly look: every triangle gets one flat shade
// from its face normal, turned toward the camera (both sides of a cut piece are lit). The
// geometry stage works the shade out once per triangle, so each pixel only multiplies.
inline constexpr const char* kWorldVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec3 gWorld;
out vec4 gColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  gWorld = world.xyz;
  gColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kWorldGeometry = R"(#version 330 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec3 gWorld[];
in vec4 gColor[];
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 vColor;
out vec3 vWorld;
flat out vec3 vShade;
flat out vec3 vDirect;
void main() {
  vec3 shade = vec3(1.0), direct = vec3(0.0);
  if (uLit == 1) {
    vec3 n = normalize(cross(gWorld[1] - gWorld[0], gWorld[2] - gWorld[0]));
    if (dot(n, uCameraPosition - gWorld[0]) < 0.0) n = -n;
    direct = uLightColor * max(dot(n, -uLightDirection), 0.0);
    shade = uAmbient + direct;
  }
  for (int i = 0; i < 3; ++i) {
    gl_Position = gl_in[i].gl_Position;
    vColor = gColor[i];
    vWorld = gWorld[i];
    vShade = shade;
    vDirect = direct;
    EmitVertex();
  }
  EndPrimitive();
}
)";

// Faces that get direct light lose up to uShadowStrength of it behind a caster of the shadow
// map: four filtered taps a texel apart soften the map's stair steps.
inline constexpr const char* kWorldFragment = R"(#version 330 core
in vec4 vColor;
in vec3 vWorld;
flat in vec3 vShade;
flat in vec3 vDirect;
uniform vec4 uColor;
uniform int uVertexColors;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
uniform float uShadowTexel;
out vec4 fragColor;
float shadowed() {
  vec4 s = uShadowMatrix * vec4(vWorld, 1.0);
  vec3 c = s.xyz / s.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 0.0;
  float t = uShadowTexel;
  float lit = texture(uShadowMap, c + vec3(-t, -t, 0.0)) + texture(uShadowMap, c + vec3(t, -t, 0.0)) +
              texture(uShadowMap, c + vec3(-t, t, 0.0)) + texture(uShadowMap, c + vec3(t, t, 0.0));
  return uShadowStrength * (1.0 - lit * 0.25);
}
void main() {
  vec4 base = uColor;
  if (uVertexColors == 1) base *= vColor;
  vec3 shade = vShade;
  if (uShadowStrength > 0.0 && dot(vDirect, vDirect) > 0.0) shade -= vDirect * shadowed();
  base.rgb *= shade;
  fragColor = base;
}
)";

// The procedural sky on a full-screen triangle; the same formula as RenderSettings::skyColor.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSun;
uniform float uRotation;
uniform float uSunHeight;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - uCameraPosition);
  float azimuth = degrees(atan(d.x, d.z)) - uRotation;
  float h = d.y;
  vec3 c = h >= 0.0 ? mix(uHorizon, uTop, clamp(pow(h, 0.6), 0.0, 1.0))
                    : mix(uHorizon, uGround, min(-h * 6.0, 1.0));
  float band = 0.5 + 0.5 * sin(radians(azimuth) * 5.0);
  float cloud = band * band * max(0.0, 1.0 - abs(h - 0.12) * 8.0);
  c = mix(c, vec3(1.0), clamp(cloud * 0.55, 0.0, 1.0));
  float sh = radians(uSunHeight), sa = radians(uRotation);
  vec3 sunDir = vec3(cos(sh) * sin(sa), sin(sh), cos(sh) * cos(sa));
  float glow = max(dot(d, sunDir), 0.0);
  c = mix(c, uSun, clamp(pow(glow, 64.0) + (glow > 0.9985 ? 1.0 : 0.0), 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

// Screen-space UI: positions in pixels from the lower left.
inline constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// One instance per outlined mesh: its placement, rim colour and width. Vertices move away from
// the mesh's origin by the width times their distance to the camera.
inline constexpr const char* kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iWidth;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 away = world.xyz - iModel3.xyz;
  float len = length(away);
  if (len > 1e-5) world.xyz += away / len * iWidth * distance(uCameraPosition, world.xyz);
  vColor = iColor;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kOutlineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Depth only, from the light: one instance per shadow caster, its placement.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

}  // namespace arc::shaders
