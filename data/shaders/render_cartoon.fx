// The game's one effect: every material, the light's depth map, the frame
// composition, sky, particles, sprites, grass and the post effects.
//
// Conventions: a matrix M times a vector in GLSL is the game's vector * M.
// vec2/vec3 parameters are vec4 uniforms (read .xy/.xyz). Render-target
// textures hold their rows bottom-up, so full-screen passes read them through
// rt(uv); textures from files keep the game's top-down v.

// --- frame-wide ---
param mat4 view_proj;
param float current_time;
param vec3 world_light_pos = {0, 50, 0};
param vec3 world_eye_position;
param mat4 light_view_proj;
param sampler2D ZMapTexture;
param sampler2D WarpTexture;
param sampler2D ShadowFadeTexture;

// --- per item ---
param mat4 world;
param mat4 world_view_proj;
param vec4 bones[240];  // three rows per bone (the fourth is 0 0 0 1)
param bool compute_shadow = false;
param sampler2D DiffuseTexture;
param sampler2D SpecularTexture;
param sampler2D NormalTexture;
param sampler2D DiffuseTexture2;
param sampler2D SpecularTexture2;
param sampler2D NormalTexture2;
param sampler2D LightmapTexture;
param sampler2D SuciedadTexture;
param sampler2D MaskTexture;
param float rim_multiplier = 0.0;
param float alpha_multiplier = 1.0;
// The terrain's two specular maps where each is one colour (see
// RenderTerrenoLlanoLiso and RenderTerrenoLiso).
param vec3 plain_specular;
param vec3 plain_specular2;
// The scenery's lightmap where it is one colour (see RenderEscenarioLiso).
param vec3 plain_lightmap;
param float glow_level = 1.0;  // unlit glowing materials; the weak points pulse it

// --- the look; render.xml may override any of these ---
param vec3 ambient_cube[6] = {0.42, 0.42, 0.46,  0.42, 0.42, 0.46,
                              0.55, 0.58, 0.65,  0.25, 0.22, 0.20,
                              0.42, 0.42, 0.46,  0.42, 0.42, 0.46};
param vec4 light_color = {1.0, 0.95, 0.85, 1.0};
param vec4 rim_color = {1.0, 1.0, 1.0, 1.0};
param float rim_width = 0.3;
param float rim_intensity = 0.25;
param float specular_power = 24.0;
param float shadow_bias = 0.003;
param float shadow_strength = 0.55;
param float dirt_amount = 1.0;
param float glow_threshold = 0.8;
param float glow_gain = 2.5;
param float grass_sway = 0.08;
param float water_speed = 0.03;
param float water_alpha = 0.65;
param float water_ripple = 0.06;
// Distant ground fades into the horizon's haze: none nearer than haze_start,
// up to haze_color's alpha at haze_end and beyond.
param vec4 haze_color = {0.75, 0.84, 0.92, 0.0};
param float haze_start = 150.0;
param float haze_end = 1500.0;

// --- frame composition ---
param sampler2D RTMainTexture;
param sampler2D RT2AddTexture;
param vec3 tinte = {1, 1, 1};
param samplerCube SkyTexture;

// --- sprites ---
param float aspect = 1.333333;
param float angle;
param float alpha_top;
param sampler2D SpriteTexture;
param vec2 centro;
param vec4 tintado = {1, 1, 1, 1};

// --- particles: 20 particles of 8 floats per batch ---
param vec4 particle_data[40];
param vec3 camera_left = {-1, 0, 0};
param vec3 camera_up = {0, 1, 0};
// The opaque scene's depth (0 near to 1 far, rows bottom-up) and, for the
// view's perspective, a and b of the distance b / (depth - a) in front of
// the eye.
param sampler2D SceneDepthTexture;
param vec2 depth_unproject = {1.00005, -0.1};

// --- post effects ---
param float SampleWeights[15];
param vec2 SampleOffsets[15];
param sampler2D GaussianBlurTexture;
param sampler2D GlowTexture;
param sampler2D GodRayTexture;
param vec2 ScreenLightPos = {0.5, 0.5};
param float Density = 0.05;
param float Weight = 1.0;
param float Decay = 1.0;
param float Exposure = 0.09;
param sampler2D RadialTexture;
param vec2 target = {0.5, 0.5};
param float strength = 0.05;
param vec2 TexelSize;
param sampler2D ScratchTexture;
param sampler2D NoiseTexture;
param float Speed1 = 0.02;
param float Speed2 = 0.01;
param float ScratchIntensity = 0.01;
param float IS = 0.05;

// ===================================================================
// Shared GLSL

common rt <<<
vec2 rt(vec2 uv) { return vec2(uv.x, 1.0 - uv.y); }
>>>

// Vertex outputs of every lit material.
common material_out <<<
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV0;
out vec2 vUV1;
out vec2 vUV2;
out vec4 vTangent;  // world space, w the handedness
out vec4 vLightClip;
#ifdef FLAT_LOOK
#include flat_look_vs
#endif
>>>

// The rasteriser reads a uniform in a fragment program lane by lane, each
// read checked against the parameters' bounds, at every pixel; a flat input
// it reads once a block. The ground and the scenery fill most of the screen
// with large triangles, so their programs define FLAT_LOOK: the vertex hands
// the parameters the lighting reads over flat, and the fragment reads them
// there under their own names. The values are the same, and so is the
// picture. Characters and props keep the uniforms: their triangles are small
// and many, and every flat input costs each triangle its setup.
//
// The parameters are packed four to an input, those both read first, then
// the ground's, then the scenery's, so neither program carries the other's:
// with its own outputs the ground's vertex writes 64 components, the most a
// driver need take, and the scenery's 60, or 64 where it takes its
// lightmap's colour. The inputs are not an array, which a driver may keep
// whole when only some of it is read.
common flat_look_vs <<<
flat out vec4 vLook0, vLook1, vLook2, vLook3, vLook4, vLook5, vLook6;
flat out vec4 vLook7, vLook8, vLook9, vLook10, vLook11, vLook12, vLook13;
void passLook() {
    vec3 a[6];
    for (int i = 0; i < 6; ++i) {
        a[i] = ambient_cube[i].xyz;
    }
    vLook0 = vec4(a[0], a[1].x);
    vLook1 = vec4(a[1].yz, a[2].xy);
    vLook2 = vec4(a[2].z, a[3]);
    vLook3 = vec4(a[4], a[5].x);
    vLook4 = vec4(a[5].yz, specular_power, shadow_bias);
    vLook5 = vec4(light_color.rgb, shadow_strength);
    vLook6 = vec4(world_light_pos.xyz, compute_shadow ? 1.0 : 0.0);
    vLook7 = vec4(world_eye_position.xyz, alpha_multiplier);
    vLook8 = haze_color;
    vLook9 = vec4(haze_start, haze_end, plain_specular.xy);
    vLook10 = vec4(plain_specular.z, plain_specular2.xyz);
    vLook11 = vec4(rim_color.rgb, rim_width);
    vLook12 = vec4(rim_intensity, rim_multiplier, dirt_amount, glow_level);
    vLook13 = vec4(plain_lightmap.xyz, 0.0);
}
>>>

common flat_look_fs <<<
flat in vec4 vLook0, vLook1, vLook2, vLook3, vLook4, vLook5, vLook6;
flat in vec4 vLook7, vLook8, vLook9, vLook10, vLook11, vLook12, vLook13;
#define AMBIENT_0 vLook0.xyz
#define AMBIENT_1 vec3(vLook0.w, vLook1.xy)
#define AMBIENT_2 vec3(vLook1.zw, vLook2.x)
#define AMBIENT_3 vLook2.yzw
#define AMBIENT_4 vLook3.xyz
#define AMBIENT_5 vec3(vLook3.w, vLook4.xy)
#define specular_power vLook4.z
#define shadow_bias vLook4.w
#define light_color vLook5
#define shadow_strength vLook5.w
#define world_light_pos vLook6
#define compute_shadow (vLook6.w != 0.0)
#define world_eye_position vLook7
#define alpha_multiplier vLook7.w
#define haze_color vLook8
#define haze_start vLook9.x
#define haze_end vLook9.y
#define plain_specular vec3(vLook9.zw, vLook10.x)
#define plain_specular2 vLook10.yzw
#define rim_color vLook11
#define rim_width vLook11.w
#define rim_intensity vLook12.x
#define rim_multiplier vLook12.y
#define dirt_amount vLook12.z
#define glow_level vLook12.w
#define plain_lightmap vLook13.xyz
>>>

// Static meshes: position, normal and texture sets 0 to 3. Props and
// scenery carry one set and the tangent in set 1; the terrain's sets are
// the tiling layers, the blend mask, the lightmap and the tangent.
common static_vs <<<
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 3) in vec2 inUV0;
layout(location = 4) in vec4 inSet1;
layout(location = 5) in vec2 inUV2;
layout(location = 6) in vec4 inSet3;
#include material_out

void staticVertex(vec4 tangent) {
    vec4 wp = world * vec4(inPosition, 1.0);
    vWorldPos = wp.xyz;
    vNormal = mat3(world) * inNormal;
    vTangent = vec4(mat3(world) * tangent.xyz, tangent.w);
    vUV0 = inUV0;
    vUV1 = inSet1.xy;
    vUV2 = inUV2;
    vLightClip = light_view_proj * wp;
    gl_Position = world_view_proj * vec4(inPosition, 1.0);
#ifdef FLAT_LOOK
    passLook();
#endif
}
>>>

// Skinned meshes: the palette poses them in world space.
common skin_vs <<<
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inTangent;
layout(location = 3) in vec2 inUV0;
layout(location = 8) in uvec4 inBlendIndices;
layout(location = 9) in vec4 inBlendWeights;

// Weights and indices arrive in memory order (bytes 2, 1, 0, 3).
mat4 skinMatrix() {
    vec4 w = inBlendWeights.zyxw;
    uvec4 i = min(inBlendIndices.zyxw, uvec4(79u)) * 3u;
    vec4 r0 = w.x * bones[i.x] + w.y * bones[i.y] + w.z * bones[i.z] + w.w * bones[i.w];
    vec4 r1 = w.x * bones[i.x + 1u] + w.y * bones[i.y + 1u] + w.z * bones[i.z + 1u] +
              w.w * bones[i.w + 1u];
    vec4 r2 = w.x * bones[i.x + 2u] + w.y * bones[i.y + 2u] + w.z * bones[i.z + 2u] +
              w.w * bones[i.w + 2u];
    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}
>>>

common skin_material_vs <<<
#include skin_vs
#include material_out

void skinVertex() {
    mat4 skin = skinMatrix();
    vec4 wp = skin * vec4(inPosition, 1.0);
    vWorldPos = wp.xyz;
    vNormal = mat3(skin) * inNormal;
    vTangent = vec4(mat3(skin) * inTangent.xyz, inTangent.w);
    vUV0 = inUV0;
    vUV1 = inUV0;
    vUV2 = inUV0;
    vLightClip = light_view_proj * wp;
    gl_Position = view_proj * wp;
#ifdef FLAT_LOOK
    passLook();
#endif
}
>>>

// The light's depth map keeps, beside each caster's depth, how much light it
// takes: the depth in steps of 1/4096 of the map's range (7 mm of its 30
// units, well inside the shadow's bias) and the caster's opacity in the
// step's fraction. So a half-clear thing casts an even half shadow, and a
// texel the depth pass leaves clear (1.0) reads as far and clear.
common shadow_map <<<
const float kDepthSteps = 4096.0;
const float kOpacityScale = 0.99;  // an opaque caster stays inside its step
float packCaster(float depth, float opacity) {
    return (floor(clamp(depth, 0.0, 1.0) * kDepthSteps) + opacity * kOpacityScale) / kDepthSteps;
}
// The share of the light that four map texels take from a point at depth:
// each caster's opacity where it lies nearer the light than the point.
vec4 casterShade(vec4 texels, float depth) {
    vec4 steps = texels * kDepthSteps;
    vec4 whole = floor(steps);
    vec4 opacity = min((steps - whole) * (1.0 / kOpacityScale), vec4(1.0));
    return step((whole + 0.5) * (1.0 / kDepthSteps), vec4(depth)) * opacity;
}
>>>

// Cartoon lighting: an ambient cube, two hard lambert bands, a hard
// specular spot and a rim that the per-object highlight strengthens.
common lighting <<<
#include shadow_map
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV0;
in vec2 vUV1;
in vec2 vUV2;
in vec4 vTangent;
in vec4 vLightClip;
out vec4 result;
#ifdef FLAT_LOOK
#include flat_look_fs
#else
#define AMBIENT_0 ambient_cube[0].xyz
#define AMBIENT_1 ambient_cube[1].xyz
#define AMBIENT_2 ambient_cube[2].xyz
#define AMBIENT_3 ambient_cube[3].xyz
#define AMBIENT_4 ambient_cube[4].xyz
#define AMBIENT_5 ambient_cube[5].xyz
#endif

// Each axis takes the cube's face it points to. The faces are read whole
// and weighted, never picked by the normal's sign: a pick between two
// entries of the array is compiled into a read at an index that differs
// from pixel to pixel, which the rasteriser fetches lane by lane.
vec3 ambientLight(vec3 n) {
    vec3 sq = n * n;
    vec3 towards = mix(vec3(0.0), sq, greaterThanEqual(n, vec3(0.0)));
    vec3 away = sq - towards;
    return towards.x * AMBIENT_0 + away.x * AMBIENT_1 + towards.y * AMBIENT_2 +
           away.y * AMBIENT_3 + towards.z * AMBIENT_4 + away.z * AMBIENT_5;
}

// 1 when lit; darker where the depth map sees something nearer the light,
// by as much light as that thing takes. The shadow fades out towards the edges of the depth map (the fade texture
// is 1 inside and falls to 0 at its border). The four depth texels round the
// point are each compared and the results blended by where the point lies
// between them, so a shadow's edge ramps over one texel instead of
// stepping along the texels' grid. One gather reads the four at once, as
// the ground's every pixel pays for these reads; a driver without gathers
// reads them one by one.
float shadowTerm() {
    if (!compute_shadow || vLightClip.w <= 0.0) {
        return 1.0;
    }
    vec3 ndc = vLightClip.xyz / vLightClip.w;
    vec2 uv = ndc.xy * 0.5 + 0.5;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))) || ndc.z >= 1.0) {
        return 1.0;
    }
    float fade = texture(ShadowFadeTexture, uv).r;
    if (fade <= 0.0) {
        return 1.0;
    }
    float depth = ndc.z - shadow_bias;
#ifdef GL_ARB_texture_gather
    vec2 size = vec2(textureSize(ZMapTexture, 0));
    vec2 texel = uv * size - 0.5;
    vec2 t = fract(texel);
    // Gathered at the corner the four texels share: x and y the row of the
    // higher v (lower u first), z and w the lower row (higher u first).
    vec4 s = casterShade(textureGather(ZMapTexture, (floor(texel) + 1.0) / size), depth);
    float shadowed = mix(mix(s.w, s.z, t.x), mix(s.x, s.y, t.x), t.y);
#else
    ivec2 size = textureSize(ZMapTexture, 0);
    vec2 texel = uv * vec2(size) - 0.5;
    vec2 t = fract(texel);
    ivec2 at = ivec2(floor(texel));
    ivec2 last = size - 1;
    vec4 s = casterShade(vec4(texelFetch(ZMapTexture, clamp(at, ivec2(0), last), 0).r,
                              texelFetch(ZMapTexture, clamp(at + ivec2(1, 0), ivec2(0), last), 0).r,
                              texelFetch(ZMapTexture, clamp(at + ivec2(0, 1), ivec2(0), last), 0).r,
                              texelFetch(ZMapTexture, clamp(at + ivec2(1, 1), ivec2(0), last), 0).r),
                         depth);
    float shadowed = mix(mix(s.x, s.y, t.x), mix(s.z, s.w, t.x), t.y);
#endif
    return 1.0 - shadowed * fade * shadow_strength;
}

// The normal bent by a tangent-space normal map texel; the plain normal
// where the map or the tangent is missing (an unbound map reads black).
vec3 mappedNormal(vec4 texel) {
    vec3 n = normalize(vNormal);
    vec3 t = vTangent.xyz - n * dot(n, vTangent.xyz);
    if (texel.b < 0.5 || dot(t, t) < 1e-6) {
        return n;
    }
    t = normalize(t);
    vec3 b = cross(n, t) * (vTangent.w < 0.0 ? -1.0 : 1.0);
    vec3 m = texel.xyz * 2.0 - 1.0;
    return normalize(t * m.x + b * m.y + n * m.z);
}

vec3 cartoonLit(vec3 n, vec3 albedo, vec3 specularMask, float shadow) {
    vec3 l = normalize(world_light_pos.xyz - vWorldPos);
    vec3 v = normalize(world_eye_position.xyz - vWorldPos);
    float ndl = max(dot(n, l), 0.0) * shadow;
    float band = 0.5 * smoothstep(0.28, 0.32, ndl) + 0.5 * smoothstep(0.62, 0.66, ndl);
    vec3 h = normalize(l + v);
    float highlight = smoothstep(0.48, 0.52, pow(max(dot(n, h), 0.0), specular_power)) * band;
    float facing = 1.0 - max(dot(n, v), 0.0);
    float rim = smoothstep(1.0 - rim_width, 1.0, facing) * (rim_intensity + rim_multiplier);
    return albedo * (ambientLight(n) + light_color.rgb * band) +
           specularMask * light_color.rgb * highlight + rim_color.rgb * rim;
}

vec3 cartoon(vec3 albedo, vec3 specularMask, float shadow) {
    return cartoonLit(normalize(vNormal), albedo, specularMask, shadow);
}

// The ground's relief comes from its normal maps, and hard bands would cut
// every bump into a two-tone blotch: the ground's light ramps smoothly, its
// shine is a soft sheen, and it has no rim, which would pale the far ground
// seen at a grazing angle. The sun stands so far off that its light falls
// the same way on the whole level: the ground takes the light's direction
// from the origin, so far ground is lit as the near.
vec3 groundLit(vec3 n, vec3 albedo, vec3 specularMask, float shadow) {
    vec3 l = normalize(world_light_pos.xyz);
    vec3 v = normalize(world_eye_position.xyz - vWorldPos);
    // The shadow scales the ramped light, so a cast shadow darkens the
    // ground by its strength wherever the sun would light it.
    float ramp = smoothstep(0.0, 0.6, max(dot(n, l), 0.0)) * shadow;
    float sheen = pow(max(dot(n, normalize(l + v)), 0.0), specular_power) * ramp;
    return albedo * (ambientLight(n) + light_color.rgb * ramp) +
           specularMask * light_color.rgb * sheen;
}
>>>

// Full-screen quads carry texture coordinates shifted by half a texel, which
// would blur every pass here: the coordinates come from the corner instead.
common screen_vs <<<
layout(location = 0) in vec3 inPosition;
out vec2 vUV;
void main() {
    vUV = vec2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
    gl_Position = vec4(inPosition.xy, 0.5, 1.0);
}
>>>

common screen_fs <<<
in vec2 vUV;
out vec4 result;
#include rt
>>>

// A texel casts as much shadow as it is opaque (the diffuse's alpha times
// the object's multiplier), so a half-clear thing casts an even half shadow
// and the clear parts of a drawn shape (a ground marker's square round its
// rings) none: they leave the map to what lies below them. The renderer
// gives opaque casters a white shape.
common depth_fs <<<
#include shadow_map
in float vDepth;
in vec2 vShapeUV;
out vec4 result;
void main() {
    float opacity = clamp(texture(DiffuseTexture, vShapeUV).a * alpha_multiplier, 0.0, 1.0);
    if (opacity < 0.02) {
        discard;
    }
    result = vec4(packCaster(vDepth, opacity), 0.0, 0.0, 1.0);
}
>>>

// ===================================================================
// Materials

// Props and characters take no shadow from the depth map: the renderer
// lights them with compute_shadow off. Their programs leave the shadow's
// reads out, which the rasteriser would run at every pixel whatever the
// flag says.
technique RenderObjeto {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#include static_vs
void main() { staticVertex(inSet1); }
        >>>
        fragment <<<
#include lighting
void main() {
    vec4 albedo = texture(DiffuseTexture, vUV0);
    vec3 specular = texture(SpecularTexture, vUV0).rgb;
    vec3 n = mappedNormal(texture(NormalTexture, vUV0));
    result = vec4(cartoonLit(n, albedo.rgb, specular, 1.0), albedo.a * alpha_multiplier);
}
        >>>
    }
}

technique RenderPersonaje {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#include skin_material_vs
void main() { skinVertex(); }
        >>>
        fragment <<<
#include lighting
void main() {
    vec4 albedo = texture(DiffuseTexture, vUV0);
    vec3 specular = texture(SpecularTexture, vUV0).rgb;
    vec3 n = mappedNormal(texture(NormalTexture, vUV0));
    result = vec4(cartoonLit(n, albedo.rgb, specular, 1.0), albedo.a * alpha_multiplier);
}
        >>>
    }
}

// Beams and the boss's weak points glow on their own: bright enough for the
// glow pass, times their glow level. The diffuse's alpha is the share that
// glows: all of a beam; of a weak point, most of its lens, while the rest of
// it is shaded by the light as the robot it belongs to is. A highlighted
// one (the revolver's target) gets the rim light on its edge.
technique RenderLaser {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#include static_vs
void main() { staticVertex(inSet1); }
        >>>
        fragment <<<
#include lighting
void main() {
    vec4 albedo = texture(DiffuseTexture, vUV0);
    vec3 n = normalize(vNormal);
    vec3 v = normalize(world_eye_position.xyz - vWorldPos);
    float facing = 1.0 - max(dot(n, v), 0.0);
    float rim = smoothstep(1.0 - rim_width, 1.0, facing) * rim_multiplier * 0.1;
    vec3 glow = albedo.rgb * 2.0 * glow_level + rim_color.rgb * rim;
    vec3 shaded = glow;
    if (albedo.a < 1.0) {
        shaded = cartoonLit(n, albedo.rgb, texture(SpecularTexture, vUV0).rgb, shadowTerm());
    }
    result = vec4(mix(shaded, glow, albedo.a), alpha_multiplier);
}
        >>>
    }
}

// Scenery: dirt and lightmap (white means none) multiply the albedo.
//
// Much of the level's scenery has a lightmap of one colour, and most of it a
// black specular map and a white dirt map: read at every pixel, such a map
// gives the same value everywhere. The renderer draws those items with the
// variants below, which leave the reads out, to the same picture:
// PLAIN_LIGHTMAP takes the lightmap's colour as plain_lightmap, MATTE has no
// shine (a black specular map), CLEAN no dirt (a white dirt map).
common scenery_fs <<<
#include lighting
void main() {
    vec4 albedo = texture(DiffuseTexture, vUV0);
#ifndef CLEAN
    vec4 dirt = texture(SuciedadTexture, vUV0);
    albedo.rgb *= mix(vec3(1.0), dirt.rgb, dirt_amount);
#endif
#ifdef PLAIN_LIGHTMAP
    vec3 lightmap = plain_lightmap.xyz;
#else
    vec3 lightmap = texture(LightmapTexture, vUV0).rgb;
#endif
#ifdef MATTE
    vec3 specular = vec3(0.0);
#else
    vec3 specular = texture(SpecularTexture, vUV0).rgb;
#endif
    vec3 n = mappedNormal(texture(NormalTexture, vUV0));
    vec3 lit = cartoonLit(n, albedo.rgb * lightmap, specular, shadowTerm());
    result = vec4(lit, albedo.a * alpha_multiplier);
}
>>>

technique RenderEscenario {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#define FLAT_LOOK
#include static_vs
void main() { staticVertex(inSet1); }
        >>>
        fragment <<<
#define FLAT_LOOK
#include scenery_fs
        >>>
    }
}

// Scenery whose lightmap is one colour; the renderer picks these variants
// for such items, no item names them.
technique RenderEscenarioLiso {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#define FLAT_LOOK
#include static_vs
void main() { staticVertex(inSet1); }
        >>>
        fragment <<<
#define FLAT_LOOK
#define PLAIN_LIGHTMAP
#include scenery_fs
        >>>
    }
}

// And whose specular map is black.
technique RenderEscenarioLisoMate {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#define FLAT_LOOK
#include static_vs
void main() { staticVertex(inSet1); }
        >>>
        fragment <<<
#define FLAT_LOOK
#define PLAIN_LIGHTMAP
#define MATTE
#include scenery_fs
        >>>
    }
}

// And whose dirt map is white.
technique RenderEscenarioLisoMateLimpio {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#define FLAT_LOOK
#include static_vs
void main() { staticVertex(inSet1); }
        >>>
        fragment <<<
#define FLAT_LOOK
#define PLAIN_LIGHTMAP
#define MATTE
#define CLEAN
#include scenery_fs
        >>>
    }
}

// Terrain: two tiled layers (set 0) blended by the mask (set 1), lit by the
// lightmap (set 2). The layers are laid from above, so on a steep face they
// would stretch down the slope into streaks: there the first layer (the
// hills are grass) is laid again from the sides, 8 m a repeat as from
// above, and takes over as the face steepens, without the relief its
// stretched normal map would cut into the face. Level and gently sloping
// ground pays for none of it: it takes none of the side projection, whose
// weight is exactly 0 at and past the steep edge's upper end (0.85).
common terrain_fs <<<
#include lighting
void main() {
    float mask = texture(MaskTexture, vUV1).r;
    vec3 albedo = mix(texture(DiffuseTexture, vUV0).rgb, texture(DiffuseTexture2, vUV0).rgb, mask);
#ifdef PLAIN_SPECULAR
    vec3 specular = mix(plain_specular.rgb, plain_specular2.rgb, mask);
#else
    vec3 specular =
        mix(texture(SpecularTexture, vUV0).rgb, texture(SpecularTexture2, vUV0).rgb, mask);
#endif
    vec3 lightmap = texture(LightmapTexture, vUV2).rgb;
    vec4 bump = mix(texture(NormalTexture, vUV0), texture(NormalTexture2, vUV0), mask);
#ifndef LEVEL_GROUND
    vec3 n = normalize(vNormal);
    float steep = 1.0 - smoothstep(0.6, 0.85, n.y);
    if (steep > 0.0) {
        vec2 facing = abs(n.xz) / max(abs(n.x) + abs(n.z), 1e-4);
        vec3 side = facing.x * texture(DiffuseTexture, vec2(vWorldPos.z, -vWorldPos.y) / 8.0).rgb +
                    facing.y * texture(DiffuseTexture, vec2(vWorldPos.x, -vWorldPos.y) / 8.0).rgb;
        albedo = mix(albedo, side, steep);
        bump = mix(bump, vec4(0.5, 0.5, 1.0, 1.0), steep);
    }
#endif
    vec3 lit = groundLit(mappedNormal(bump), albedo * lightmap, specular, shadowTerm());
    float far = distance(vWorldPos, world_eye_position.xyz);
    float haze = smoothstep(haze_start, haze_end, far) * haze_color.a;
    result = vec4(mix(lit, haze_color.rgb, haze), 1.0);
}
>>>

technique RenderTerreno {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#define FLAT_LOOK
#include static_vs
void main() { staticVertex(inSet3); }
        >>>
        fragment <<<
#define FLAT_LOOK
#include terrain_fs
        >>>
    }
}

// The terrain's level triangles, whose every pixel the side projection
// leaves as it is: the rasteriser runs a branch's reads at every pixel
// whether it is taken or not, so these draw without it, to the same
// picture. The renderer picks it for them; no item names it.
technique RenderTerrenoLlano {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#define FLAT_LOOK
#include static_vs
void main() { staticVertex(inSet3); }
        >>>
        fragment <<<
#define FLAT_LOOK
#define LEVEL_GROUND
#include terrain_fs
        >>>
    }
}

// The same, for ground whose two specular maps are each one colour (the
// level's: none on the grass, one brown on the earth): the renderer hands
// the colours over as plain_specular and plain_specular2, which the maps
// would read at every pixel, and the picture is the same.
technique RenderTerrenoLlanoLiso {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#define FLAT_LOOK
#include static_vs
void main() { staticVertex(inSet3); }
        >>>
        fragment <<<
#define FLAT_LOOK
#define LEVEL_GROUND
#define PLAIN_SPECULAR
#include terrain_fs
        >>>
    }
}

// The terrain's own technique with the specular colours handed over the
// same way: the slopes, and ground drawn whole, whose maps are one colour.
technique RenderTerrenoLiso {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#define FLAT_LOOK
#include static_vs
void main() { staticVertex(inSet3); }
        >>>
        fragment <<<
#define FLAT_LOOK
#define PLAIN_SPECULAR
#include terrain_fs
        >>>
    }
}

technique RenderEscenarioTransparente {
    pass p0 {
        ZEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        BlendOp = Add;
        vertex <<<
#include static_vs
void main() { staticVertex(inSet1); }
        >>>
        fragment <<<
#include lighting
void main() {
    vec4 albedo = texture(DiffuseTexture, vUV0);
    vec4 dirt = texture(SuciedadTexture, vUV0);
    albedo.rgb *= mix(vec3(1.0), dirt.rgb, dirt_amount);
    vec3 lightmap = texture(LightmapTexture, vUV0).rgb;
    vec3 lit = cartoon(albedo.rgb * lightmap, vec3(0.0), shadowTerm());
    result = vec4(lit, albedo.a * alpha_multiplier);
}
        >>>
    }
}

technique RenderPersonajeTransparente {
    pass p0 {
        ZEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        BlendOp = Add;
        vertex <<<
#include skin_material_vs
void main() { skinVertex(); }
        >>>
        fragment <<<
#include lighting
void main() {
    vec4 albedo = texture(DiffuseTexture, vUV0);
    vec3 specular = texture(SpecularTexture, vUV0).rgb;
    result = vec4(cartoon(albedo.rgb, specular, 1.0), albedo.a * alpha_multiplier);
}
        >>>
    }
}

technique RenderObjetoTransparente {
    pass p0 {
        ZEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        BlendOp = Add;
        vertex <<<
#include static_vs
void main() { staticVertex(inSet1); }
        >>>
        fragment <<<
#include lighting
void main() {
    vec4 albedo = texture(DiffuseTexture, vUV0);
    vec3 specular = texture(SpecularTexture, vUV0).rgb;
    result = vec4(cartoon(albedo.rgb, specular, 1.0), albedo.a * alpha_multiplier);
}
        >>>
    }
}

// Water: the diffuse scrolls two ways over time, rippled by the warp
// texture's offsets (0.5 is none); the lightmap darkens it.
technique RenderWater {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        BlendOp = Add;
        vertex <<<
#include static_vs
void main() { staticVertex(inSet1); }
        >>>
        fragment <<<
#include lighting
void main() {
    vec2 flow = vec2(current_time * water_speed, current_time * water_speed * 0.7);
    vec2 ripple = (texture(WarpTexture, vUV0 * 0.5 + flow * 0.5).rg - 0.5) * water_ripple;
    vec3 a = texture(DiffuseTexture, vUV0 + flow + ripple).rgb;
    vec3 b = texture(DiffuseTexture, vUV0 * 1.3 - flow - ripple).rgb;
    vec3 lightmap = texture(LightmapTexture, vUV0).rgb;
    vec3 lit = cartoon(0.5 * (a + b) * lightmap, vec3(1.0), 1.0);
    result = vec4(lit, water_alpha * alpha_multiplier);
}
        >>>
    }
}

// ===================================================================
// The light's depth map (R32F): depth 0 near the light, 1 far.

technique ComputeZObjetoTech {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
layout(location = 0) in vec3 inPosition;
layout(location = 3) in vec2 inUV0;
out float vDepth;
out vec2 vShapeUV;
void main() {
    gl_Position = world_view_proj * vec4(inPosition, 1.0);
    vDepth = gl_Position.z / gl_Position.w;
    vShapeUV = inUV0;
}
        >>>
        fragment <<<
#include depth_fs
        >>>
    }
}

technique ComputeZPersonajeTech {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
#include skin_vs
out float vDepth;
out vec2 vShapeUV;
void main() {
    gl_Position = view_proj * (skinMatrix() * vec4(inPosition, 1.0));
    vDepth = gl_Position.z / gl_Position.w;
    vShapeUV = inUV0;
}
        >>>
        fragment <<<
#include depth_fs
        >>>
    }
}

// ===================================================================
// Frame

// The opaque scene plus its glow.
technique AcumTech {
    pass p0 {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        vertex <<<
#include screen_vs
        >>>
        fragment <<<
#include screen_fs
// The scene is the size of the target it is composed into (both are the
// back buffer's), so each pixel takes its own texel, as a filtered read at
// the texel's centre would, without the filter's four reads. The glow is
// smaller and is filtered up.
void main() {
    vec4 scene = texelFetch(RTMainTexture, ivec2(gl_FragCoord.xy), 0);
    vec3 glow = texture(RT2AddTexture, rt(vUV)).rgb;
    result = vec4(scene.rgb + glow, 1.0);
}
        >>>
    }
}

technique FinalFBTech {
    pass p0 {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        vertex <<<
#include screen_vs
        >>>
        fragment <<<
#include screen_fs
void main() { result = vec4(texture(RTMainTexture, rt(vUV)).rgb * tinte.rgb, 1.0); }
        >>>
    }
}

// A unit cube around the eye, pushed to the far plane so it stays behind.
technique SkyBoxTech {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        vertex <<<
layout(location = 0) in vec3 inPosition;
out vec3 vDirection;
void main() {
    vDirection = inPosition;
    gl_Position = (world_view_proj * vec4(inPosition, 1.0)).xyww;
}
        >>>
        fragment <<<
in vec3 vDirection;
out vec4 result;
void main() { result = vec4(texture(SkyTexture, vDirection).rgb, 1.0); }
        >>>
    }
}

// Billboards: each quad corner's z names its particle's first float4 in
// particle_data: (position, size), (red+green, blue+alpha, spin, 0). A
// particle texture is a shape in its alpha, its shading (lit lobes, shadowed
// folds) in red, in blue how far it lies from the puff's hot heart (white
// where a hot puff burns) and, in green, how long each texel holds out as
// the puff burns out: while its fade takes the particle's alpha down, the
// texels whose green lies below the share already gone vanish first (all
// but the last by the time the fade is 70% through), so a billowing puff
// breaks up into shreds instead of fading as one veil. A plain white shape
// (green 1 throughout) just fades.
technique ParticlesTech {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        BlendOp = Add;
        vertex <<<
layout(location = 0) in vec3 inPosition;
out vec2 vUV;
out vec4 vColour;
flat out float vGone;
flat out float vRadius;
void main() {
    int base = clamp(int(inPosition.z + 0.5), 0, 38);
    vec4 place = particle_data[base];
    vec4 look = particle_data[base + 1];
    float spin = look.z * current_time;
    vec2 c = inPosition.xy;
    vec2 r = vec2(c.x * cos(spin) - c.y * sin(spin), c.x * sin(spin) + c.y * cos(spin));
    vec3 offset = (-camera_left.xyz * r.x + camera_up.xyz * r.y) * place.w;
    gl_Position = view_proj * vec4(place.xyz + offset, 1.0);
    vUV = vec2(c.x * 0.5 + 0.5, 0.5 - c.y * 0.5);
    vColour = vec4(floor(look.x) / 255.0, fract(look.x), floor(look.y) / 255.0, fract(look.y));
    vGone = min(1.0, 1.4 * (1.0 - vColour.a));
    // A puff about to reach the eye would veil the whole screen: it fades
    // out as the camera comes within a few of its sizes.
    float eyeDistance = length(place.xyz - world_eye_position.xyz);
    vColour.a *= smoothstep(place.w + 0.5, 2.0 * place.w + 3.0, eyeDistance);
    vRadius = place.w;
}
        >>>
        fragment <<<
in vec2 vUV;
in vec4 vColour;
flat in float vGone;
flat in float vRadius;
out vec4 result;
float eyeDistance(float depth) {
    return depth_unproject.y / (depth - depth_unproject.x);
}
void main() {
    vec4 texel = texture(DiffuseTexture, vUV);
    float holds = smoothstep(vGone - 0.25, vGone, texel.g);
    // A puff's shaded folds redden as they darken, so soot's turn brown
    // instead of olive; a fire's colour (far more red than blue) glows from
    // within, white at its heart, and shows its shading faintly.
    vec3 shade = pow(vec3(texel.r), vec3(1.0, 1.4, 2.2));
    float heat = smoothstep(0.3, 0.6, vColour.r - vColour.b);
    shade = mix(shade, vec3(0.8 + 0.2 * texel.r), 0.75 * heat);
    vec3 colour = mix(vColour.rgb * shade, vec3(1.0, 0.96, 0.82), 0.6 * heat * (1.0 - texel.b));
    result = vec4(colour, vColour.a * texel.a * holds);
    // A flat card cut by the ground or a wall would end in a hard line
    // there: the puff thins out over its radius as it nears what stands
    // behind it.
    vec2 at = gl_FragCoord.xy / vec2(textureSize(SceneDepthTexture, 0));
    float gap = eyeDistance(texture(SceneDepthTexture, at).r) - eyeDistance(gl_FragCoord.z);
    result.a *= smoothstep(0.0, max(vRadius, 0.05), gap);
}
        >>>
    }
}

// Screen sprites, rotated about their centre with the screen's aspect kept.
// alpha_top is a threshold on the mask: the texels whose mask value lies
// above it are hidden, so raising it from 0 to 1 reveals the sprite in the
// order the mask's values rise (a black mask shows everything at once).
technique SpriteTech {
    pass p0 {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        BlendOp = Add;
        CullMode = None;
        vertex <<<
layout(location = 0) in vec3 inPosition;
layout(location = 3) in vec2 inUV0;
out vec2 vUV;
void main() {
    vec2 p = inPosition.xy - centro.xy;
    p.x *= aspect;
    p = vec2(p.x * cos(angle) - p.y * sin(angle), p.x * sin(angle) + p.y * cos(angle));
    p.x /= aspect;
    vUV = inUV0;
    gl_Position = vec4(p + centro.xy, 0.5, 1.0);
}
        >>>
        fragment <<<
in vec2 vUV;
out vec4 result;
void main() {
    // Held to the edge texels' centres: a magnified sprite, or one drawn at
    // a fraction of a pixel, must not blend its far edge into its near one
    // as wrapped sampling would (the halves of a menu panel meet there).
    vec2 edge = 0.5 / vec2(textureSize(SpriteTexture, 0));
    vec4 colour = texture(SpriteTexture, clamp(vUV, edge, 1.0 - edge)) * tintado;
    float mask = texture(MaskTexture, vUV).r;
    colour.a *= mask <= alpha_top ? 1.0 : 0.0;
    result = colour;
}
        >>>
    }
}

// Grass cards: cut out by alpha; each blade sways by its height above its
// root (texture set 1), all of it with one phase.
technique RenderGrass {
    pass p0 {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        CullMode = None;
        vertex <<<
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 3) in vec2 inUV0;
layout(location = 4) in vec3 inRoot;
out vec2 vUV;
out float vLight;
void main() {
    float top = max(inPosition.y - inRoot.y, 0.0);
    float phase = inRoot.x * 0.35 + inRoot.z * 0.27;
    vec3 p = inPosition + vec3(sin(current_time * 1.7 + phase), 0.0,
                               cos(current_time * 1.3 + phase)) * grass_sway * top;
    vec3 n = normalize(inNormal + vec3(0.0, 1.0, 0.0));
    vec3 l = normalize(world_light_pos.xyz - p);
    vLight = 0.6 + 0.4 * step(0.3, max(dot(n, l), 0.0));
    vUV = inUV0;
    gl_Position = view_proj * vec4(p, 1.0);
}
        >>>
        fragment <<<
in vec2 vUV;
in float vLight;
out vec4 result;
void main() {
    vec4 colour = texture(DiffuseTexture, vUV);
    if (colour.a < 0.5) {
        discard;
    }
    result = vec4(colour.rgb * vLight * light_color.rgb, 1.0);
}
        >>>
    }
}

// ===================================================================
// Post effects (full-screen quads)

// The taps as the blur lays them out: the centre, then pairs on both sides.
// A narrow blur's outer pairs weigh nothing a channel could show, and each
// tap is a texture read at every pixel: it has a technique of its own that
// reads the first TAPS taps only (the count is fixed, so the loops unroll and
// their arrays are read at fixed places). The rasteriser reads a uniform in
// a fragment program lane by lane at every pixel, each read checked against
// the parameters' bounds, and a flat input once a block: the vertex hands the
// taps' offsets and weights over flat, two offsets and four weights to an
// input, where as uniforms they cost every pixel three reads a tap.
common gaussian_blur_vs <<<
layout(location = 0) in vec3 inPosition;
out vec2 vUV;
flat out vec4 vTapOffsets[(TAPS + 1) / 2];
flat out vec4 vTapWeights[(TAPS + 3) / 4];
void main() {
    vUV = vec2(inPosition.x * 0.5 + 0.5, 0.5 - inPosition.y * 0.5);
    gl_Position = vec4(inPosition.xy, 0.5, 1.0);
    for (int i = 0; i < (TAPS + 1) / 2; ++i) {
        vTapOffsets[i] = vec4(SampleOffsets[2 * i].xy, SampleOffsets[min(2 * i + 1, TAPS - 1)].xy);
    }
    for (int i = 0; i < (TAPS + 3) / 4; ++i) {
        vTapWeights[i] = vec4(SampleWeights[4 * i], SampleWeights[min(4 * i + 1, TAPS - 1)],
                              SampleWeights[min(4 * i + 2, TAPS - 1)],
                              SampleWeights[min(4 * i + 3, TAPS - 1)]);
    }
}
>>>

common gaussian_blur <<<
#include screen_fs
flat in vec4 vTapOffsets[(TAPS + 1) / 2];
flat in vec4 vTapWeights[(TAPS + 3) / 4];
void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < TAPS; ++i) {
        vec4 pair = vTapOffsets[i / 2];
        vec2 offset = i % 2 == 0 ? pair.xy : pair.zw;
        sum += vTapWeights[i / 4][i % 4] * texture(GaussianBlurTexture, rt(vUV) + offset);
    }
    result = sum;
}
>>>

technique GaussianBlur {
    pass p0 {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        vertex <<<
#define TAPS 15
#include gaussian_blur_vs
        >>>
        fragment <<<
#define TAPS 15
#include gaussian_blur
        >>>
    }
}

technique GaussianBlurNarrow {
    pass p0 {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        vertex <<<
#define TAPS 7
#include gaussian_blur_vs
        >>>
        fragment <<<
#define TAPS 7
#include gaussian_blur
        >>>
    }
}

// Keeps what is bright enough to glow; the blur spreads it.
technique Glow {
    pass p0 {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        vertex <<<
#include screen_vs
        >>>
        fragment <<<
#include screen_fs
void main() {
    vec3 c = texture(GlowTexture, rt(vUV)).rgb;
    result = vec4(max(c - vec3(glow_threshold), vec3(0.0)) * glow_gain, 1.0);
}
        >>>
    }
}

// A blast's light point or blur centre that the clamping put on the screen's
// border lies out of view: a blast there does not touch the frame, and one
// nearing the border fades out, so none pops in or out as the view turns.
common post_in_view <<<
float inView(vec2 point) {
    vec2 edge = min(point, 1.0 - point);
    return smoothstep(0.0, 0.06, min(edge.x, edge.y));
}
>>>

// Light shafts: samples marched from the pixel towards the light's screen
// point. Only what shines throws a shaft: the sky, the sun's glare, a
// blast's fire. Lit ground at its whole colour would add itself to every
// pixel along the shafts, and a blast's rays would burn the whole frame out;
// a colour shines by how far its brightest channel passes the threshold,
// keeping its hue. The march goes at most twice the way to the light: a
// blast's dense rays marched on across the whole screen, so every pixel
// gathered every bright thing in view and the frame went to a flat haze.
// Rays that point away from the light (a negative density) march outwards.
technique GodRay {
    pass p0 {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        vertex <<<
#include screen_vs
        >>>
        fragment <<<
#include screen_fs
#include post_in_view
const float kShineFrom = 0.6;
vec3 shining(vec3 c) {
    float top = max(c.r, max(c.g, c.b));
    return c * (max(top - kShineFrom, 0.0) / ((1.0 - kShineFrom) * max(top, 1e-4)));
}

void main() {
    const int kSamples = 48;
    vec2 uv = vUV;
    vec2 stepUV = (uv - ScreenLightPos.xy) * (min(Density * 8.0, 2.0) / float(kSamples));
    vec3 base = texture(GodRayTexture, rt(uv)).rgb;
    vec3 shafts = vec3(0.0);
    float illumination = 1.0;
    for (int i = 0; i < kSamples; ++i) {
        uv -= stepUV;
        shafts += shining(texture(GodRayTexture, rt(uv)).rgb) * illumination * Weight;
        illumination *= Decay;
    }
    // Exposure scales the mean of the samples: added whole, 48 samples at
    // the boss views' 0.09 or the explosions' 0.1 to 0.4 would wash the
    // frame out to white; four times the mean keeps them a glow along the
    // shafts.
    vec3 glow = shafts * (4.0 * Exposure / float(kSamples));
    result = vec4(base + glow * inView(ScreenLightPos.xy), 1.0);
}
        >>>
    }
}

// A blast's jolt: the frame pulls towards the blast with a faint trail, over
// a few pixels at most, which grows from nothing round the blast to its
// whole towards the screen's far parts. The sharp frame keeps most of the
// weight and is read at its own texel centres, so the hero and the aliens
// stay crisp; a reach of the whole "strength" share of the way to the blast
// smeared the frame's edges across a tenth of the screen.
technique RadialBlur {
    pass p0 {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        vertex <<<
#include screen_vs
        >>>
        fragment <<<
#include screen_fs
#include post_in_view
const int kSamples = 6;
const float kMostReach = 0.007;  // of the screen's height
const float kMostTrail = 0.25;
void main() {
    vec3 sharp = texture(RadialTexture, rt(vUV)).rgb;
    vec2 toTarget = target.xy - vUV;
    float jolt = clamp(strength * 20.0, 0.0, 1.0) * inView(target.xy) *
                 smoothstep(0.05, 0.45, length(toTarget * vec2(1.0, 0.75)));
    vec2 reach = toTarget * strength;
    float pixels = length(reach / TexelSize.xy);
    float most = kMostReach / TexelSize.y;
    reach *= pixels > most ? most / pixels : 1.0;
    vec3 trail = vec3(0.0);
    for (int i = 1; i <= kSamples; ++i) {
        trail += texture(RadialTexture, rt(vUV + reach * (float(i) / float(kSamples)))).rgb;
    }
    trail /= float(kSamples);
    result = vec4(mix(sharp, trail, kMostTrail * jolt), 1.0);
}
        >>>
    }
}

// Old film: sepia, grain and vertical scratches that wander with time.
technique ScratchMovie {
    pass p0 {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        vertex <<<
#include screen_vs
        >>>
        fragment <<<
#include screen_fs
void main() {
    vec3 c = texture(ScratchTexture, rt(vUV)).rgb;
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    vec3 sepia = lum * vec3(1.07, 0.93, 0.72);
    float lane = texture(NoiseTexture, vec2(vUV.x * 0.5 + current_time * Speed1, current_time * Speed2)).r;
    float scratch = smoothstep(1.0 - ScratchIntensity, 1.0, lane);
    float grain = texture(NoiseTexture, vUV * 3.0 + vec2(current_time * 7.1, current_time * 3.3)).r - 0.5;
    result = vec4(sepia + vec3(scratch) + vec3(grain * IS), 1.0);
}
        >>>
    }
}
