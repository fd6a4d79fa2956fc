#include "tools/datagen/Rig.h"

#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Noise.h"
#include "tools/datagen/Output.h"
#include "tools/datagen/Raster.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace datagen {
namespace rig {

constexpr float kKeysPerSecond = 15.0f;

glm::vec3 Skeleton::bindPosition(int bone) const {
    glm::vec3 p(0.0f);
    for (int b = bone; b >= 0; b = bones[static_cast<size_t>(b)].parent) {
        p += bones[static_cast<size_t>(b)].offset;
    }
    return p;
}

int Skeleton::find(const std::string& name) const {
    for (int b = 0; b < count(); ++b) {
        if (bones[static_cast<size_t>(b)].name == name) {
            return b;
        }
    }
    return -1;
}

namespace {

// Cal3D turns vectors by q^-1 v q, the opposite of glm: hand it the conjugate.
CalQuaternion toCal(const glm::quat& q) {
    return CalQuaternion(-q.x, -q.y, -q.z, q.w);
}

}  // namespace

// ---- Mesh -----------------------------------------------------------------

void lathe(MeshBuild& mesh, glm::vec3 from, glm::vec3 to, const std::vector<Ring>& rings, int bone,
           int parent, int cell, LatheStyle style) {
    const int sides = style.sides;
    const glm::vec3 axis = glm::normalize(to - from);
    const glm::vec3 helper = std::abs(axis.z) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    glm::vec3 b1 = glm::normalize(glm::cross(helper, axis));
    glm::vec3 b2 = glm::cross(axis, b1);  // b1 x b2 = axis
    const glm::vec2 cellOrigin((cell % 4) * 0.25f, (cell / 4) * 0.25f);
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Ring& r : rings) {
        const glm::vec3 centre = from + (to - from) * r.t;
        for (int s = 0; s <= sides; ++s) {
            const float a = kTau * s / sides + style.turn;
            glm::vec3 radial = b1 * std::cos(a) + b2 * std::sin(a);
            const glm::vec3 squash = radial - (1.0f - style.flatten) *
                                                  glm::dot(radial, style.flattenAlong) *
                                                  style.flattenAlong;
            Vertex v;
            v.position = centre + squash * r.radius;
            v.normal = glm::vec3(0.0f);
            v.uv = cellOrigin + glm::vec2(0.02f + 0.21f * s / sides, 0.02f + 0.21f * r.t);
            if (r.parentWeight >= 1.0f && parent >= 0) {
                v.influences = {{parent, 1.0f}};
            } else if (r.parentWeight > 0.0f && parent >= 0) {
                v.influences = {{bone, 1.0f - r.parentWeight}, {parent, r.parentWeight}};
            } else {
                v.influences = {{bone, 1.0f}};
            }
            mesh.vertices.push_back(v);
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(sides) + 1;
    const size_t firstIndex = mesh.indices.size();
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
            const std::uint32_t a = base + i * stride + s, b = a + 1;
            const std::uint32_t d = a + stride, c = d + 1;
            // Counter-clockwise seen from outside; at a pole one of the two
            // triangles has no area and is left out.
            if (rings[i].radius > 0.0f) {
                mesh.indices.insert(mesh.indices.end(), {a, b, c});
            }
            if (rings[i + 1].radius > 0.0f) {
                mesh.indices.insert(mesh.indices.end(), {a, c, d});
            }
        }
    }
    // Smooth normals within the part; the seam's twin columns share theirs.
    // Square sections keep their faces flat: only rings of one height share.
    std::vector<glm::vec3> acc(rings.size() * stride, glm::vec3(0.0f));
    auto slot = [&](std::uint32_t v) {
        const std::uint32_t local = v - base;
        const std::uint32_t ring = local / stride,
                            side = (local % stride) % static_cast<std::uint32_t>(sides);
        return ring * stride + side;
    };
    for (size_t t = firstIndex; t < mesh.indices.size(); t += 3) {
        const glm::vec3& p0 = mesh.vertices[mesh.indices[t]].position;
        const glm::vec3& p1 = mesh.vertices[mesh.indices[t + 1]].position;
        const glm::vec3& p2 = mesh.vertices[mesh.indices[t + 2]].position;
        const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
        for (int k = 0; k < 3; ++k) {
            acc[slot(mesh.indices[t + k])] += n;
        }
    }
    for (std::uint32_t v = base; v < mesh.vertices.size(); ++v) {
        const glm::vec3 n = acc[slot(v)];
        const float len = glm::length(n);
        // Pole vertices have no faces of their own area: point along the axis.
        const std::uint32_t ring = (v - base) / stride;
        mesh.vertices[v].normal = len > 1e-8f ? n / len : (ring == 0 ? -axis : axis);
    }
}

std::vector<Ring> capsuleRings(float r0, float r1, float cap) {
    return {{0.0f, 0.0f, 0.5f},     {cap * 0.3f, r0 * 0.7f, 0.5f},
            {cap, r0, 0.5f},        {0.5f, (r0 + r1) * 0.5f, 0.0f},
            {1.0f - cap, r1, 0.0f}, {1.0f - cap * 0.3f, r1 * 0.7f, 0.0f},
            {1.0f, 0.0f, 0.0f}};
}

std::vector<Ring> sphereRings(float r) {
    std::vector<Ring> rings;
    for (int i = 0; i <= 8; ++i) {
        const float t = i / 8.0f;
        rings.push_back({t, r * std::sin(t * kTau * 0.5f), 0.0f});
    }
    return rings;
}

std::vector<Ring> slabRings(float r0, float r1) {
    return {{0.0f, 0.0f, 0.0f}, {0.0f, r0, 0.0f}, {1.0f, r1, 0.0f}, {1.0f, 0.0f, 0.0f}};
}

std::vector<Ring> roundedRings(float length, float r0, float cap0, float r1, float cap1,
                               int steps) {
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        const float a = kTau * 0.25f * static_cast<float>(i) / static_cast<float>(steps);
        rings.push_back({cap0 * (1.0f - std::cos(a)) / length, r0 * std::sin(a), 0.0f});
    }
    for (int i = steps; i >= 0; --i) {
        const float a = kTau * 0.25f * static_cast<float>(i) / static_cast<float>(steps);
        rings.push_back({1.0f - cap1 * (1.0f - std::cos(a)) / length, r1 * std::sin(a), 0.0f});
    }
    return rings;
}

void limb(MeshBuild& mesh, glm::vec3 from, glm::vec3 to, float r0, float r1, int bone, int cell,
          LatheStyle style) {
    const glm::vec3 axis = glm::normalize(to - from);
    const float length = glm::length(to - from) + r0 + r1;
    lathe(mesh, from - axis * r0, to + axis * r1, roundedRings(length, r0, r0, r1, r1), bone, -1,
          cell, style);
}

float boundingRadius(const MeshBuild& mesh) {
    float r = 0.0f;
    for (const Vertex& v : mesh.vertices) {
        r = std::max(r, glm::length(v.position));
    }
    return r;
}

CImage cellSkin(const Color (&cells)[16], unsigned seed) {
    CImage img(128, 128);
    img.fillWith([&](float u, float v) {
        const int cell = std::min(15, int(v * 4) * 4 + int(u * 4));
        const float shade = 0.85f + 0.15f * fractalNoise(u * 16, v * 16, 16, 2, seed);
        return cells[cell] * Color(shade, shade, shade, 1.0f);
    });
    return img;
}

// ---- Poses ----------------------------------------------------------------

glm::quat aroundX(float a) {
    return glm::angleAxis(a, glm::vec3(1, 0, 0));
}
glm::quat aroundY(float a) {
    return glm::angleAxis(a, glm::vec3(0, 1, 0));
}
glm::quat aroundZ(float a) {
    return glm::angleAxis(a, glm::vec3(0, 0, 1));
}
glm::quat forward(float a) {
    return aroundX(-a);
}
glm::quat joint(float swing, float roll, float twist) {
    return aroundY(twist) * aroundZ(roll) * forward(swing);
}

std::vector<JointKey> with(std::vector<JointKey> base, const std::vector<JointKey>& over) {
    for (const JointKey& o : over) {
        bool found = false;
        for (JointKey& b : base) {
            if (b.bone == o.bone) {
                b = o;
                found = true;
            }
        }
        if (!found) {
            base.push_back(o);
        }
    }
    return base;
}

Pose sampleKeys(const KeyedMotion& keys, int bones, float phase) {
    Pose pose(bones);
    if (keys.empty()) {
        return pose;
    }
    size_t next = 0;
    while (next < keys.size() && keys[next].phase < phase) {
        ++next;
    }
    const Key& b = keys[std::min(next, keys.size() - 1)];
    const Key& a = keys[next == 0 ? 0 : next - 1];
    float f = b.phase > a.phase ? (phase - a.phase) / (b.phase - a.phase) : 1.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    f = f * f * (3.0f - 2.0f * f);
    std::vector<glm::vec3> ea(static_cast<size_t>(bones), glm::vec3(0.0f)), eb = ea;
    for (const JointKey& j : a.joints) {
        ea[static_cast<size_t>(j.bone)] = glm::vec3(j.swing, j.roll, j.twist);
    }
    for (const JointKey& j : b.joints) {
        eb[static_cast<size_t>(j.bone)] = glm::vec3(j.swing, j.roll, j.twist);
    }
    for (int i = 0; i < bones; ++i) {
        const glm::vec3 e = glm::mix(ea[static_cast<size_t>(i)], eb[static_cast<size_t>(i)], f);
        pose.rotation[static_cast<size_t>(i)] = joint(e.x, e.y, e.z);
    }
    pose.rootOffset = glm::mix(a.root, b.root, f);
    return pose;
}

KeyedMotion mirrored(const KeyedMotion& keys, const std::vector<std::pair<int, int>>& pairs) {
    KeyedMotion out = keys;
    for (Key& k : out) {
        for (JointKey& j : k.joints) {
            for (const auto& [l, r] : pairs) {
                if (j.bone == l) {
                    j.bone = r;
                } else if (j.bone == r) {
                    j.bone = l;
                }
            }
            j.roll = -j.roll;
            j.twist = -j.twist;
        }
        k.root.x = -k.root.x;
    }
    return out;
}

// ---- Cal3D files ----------------------------------------------------------

namespace {

CalCoreAnimationPtr buildAnimation(const Skeleton& skeleton, const Clip& clip) {
    CalCoreAnimationPtr anim = new CalCoreAnimation();
    anim->setDuration(clip.duration);
    const int keys = std::max(2, static_cast<int>(std::lround(clip.duration * kKeysPerSecond))) + 1;
    const int bones = skeleton.count();
    std::vector<CalCoreTrack*> tracks(static_cast<size_t>(bones));
    for (int b = 0; b < bones; ++b) {
        tracks[static_cast<size_t>(b)] = new CalCoreTrack();
        tracks[static_cast<size_t>(b)]->create();
        tracks[static_cast<size_t>(b)]->setCoreBoneId(b);
    }
    for (int k = 0; k < keys; ++k) {
        const float phase = static_cast<float>(k) / (keys - 1);
        const Pose p = clip.pose(phase);
        for (int b = 0; b < bones; ++b) {
            auto* key = new CalCoreKeyframe();
            key->create();
            key->setTime(clip.duration * phase);
            glm::vec3 offset = skeleton.bones[static_cast<size_t>(b)].offset;
            if (b == 0) {
                offset += p.rootOffset;
            }
            key->setTranslation(CalVector(offset.x, offset.y, offset.z));
            key->setRotation(toCal(p.rotation[static_cast<size_t>(b)]));
            tracks[static_cast<size_t>(b)]->addCoreKeyframe(key);
        }
    }
    for (CalCoreTrack* t : tracks) {
        anim->addCoreTrack(t);
    }
    return anim;
}

// Cal3D's core animations do not delete their tracks.
void releaseTracks(CalCoreAnimation* anim) {
    if (anim == nullptr) {
        return;
    }
    for (CalCoreTrack* t : anim->getListCoreTrack()) {
        t->destroy();
        delete t;
    }
    anim->getListCoreTrack().clear();
}

CalCoreSkeletonPtr buildSkeleton(const Skeleton& skel) {
    CalCoreSkeletonPtr skeleton = new CalCoreSkeleton();
    for (int b = 0; b < skel.count(); ++b) {
        const BoneDef& def = skel.bones[static_cast<size_t>(b)];
        auto* bone = new CalCoreBone(def.name);
        bone->setParentId(def.parent);
        bone->setTranslation(CalVector(def.offset.x, def.offset.y, def.offset.z));
        bone->setRotation(CalQuaternion(0, 0, 0, 1));
        const glm::vec3 abs = skel.bindPosition(b);
        bone->setTranslationBoneSpace(CalVector(-abs.x, -abs.y, -abs.z));
        bone->setRotationBoneSpace(CalQuaternion(0, 0, 0, 1));
        bone->setCoreSkeleton(skeleton.get());
        skeleton->addCoreBone(bone);
        if (def.parent >= 0) {
            skeleton->getCoreBone(def.parent)->addChildId(b);
        }
    }
    skeleton->calculateState();
    return skeleton;
}

CalCoreMeshPtr toCoreMesh(const MeshBuild& build) {
    CalCoreMeshPtr mesh = new CalCoreMesh();
    auto* sub = new CalCoreSubmesh();
    const int faces = static_cast<int>(build.indices.size() / 3);
    sub->reserve(static_cast<int>(build.vertices.size()), 1, faces, 0);
    sub->setCoreMaterialThreadId(0);
    sub->setLodCount(0);
    for (size_t i = 0; i < build.vertices.size(); ++i) {
        const Vertex& src = build.vertices[i];
        CalCoreSubmesh::Vertex v;
        v.position = CalVector(src.position.x, src.position.y, src.position.z);
        v.normal = CalVector(src.normal.x, src.normal.y, src.normal.z);
        v.collapseId = -1;
        v.faceCollapseCount = 0;
        for (const auto& [bone, weight] : src.influences) {
            CalCoreSubmesh::Influence inf;
            inf.boneId = bone;
            inf.weight = weight;
            v.vectorInfluence.push_back(inf);
        }
        sub->setVertex(static_cast<int>(i), v);
        CalCoreSubmesh::TextureCoordinate tc;
        tc.u = src.uv.x;
        tc.v = src.uv.y;
        sub->setTextureCoordinate(static_cast<int>(i), 0, tc);
    }
    for (int f = 0; f < faces; ++f) {
        CalCoreSubmesh::Face face;
        for (int k = 0; k < 3; ++k) {
            face.vertexId[k] = static_cast<CalIndex>(build.indices[static_cast<size_t>(f) * 3 + k]);
        }
        sub->setFace(f, face);
    }
    mesh->addCoreSubmesh(sub);
    return mesh;
}

// ---- The animation file -----------------------------------------------------

std::string variantFile(const Model& model, const Clip& clip, size_t variant) {
    return model.name + "_" + clip.name + "_" + std::to_string(variant + 2) + ".caf";
}

std::string frames(float f) {
    std::ostringstream s;
    s << f;
    return s.str();
}

// Every loop clears the other loops and fades out the actions; an action
// ends the other actions and starts its own, with the loop it leads into.
// Operations on animations that are not playing do nothing, so the lists
// can name every one.
std::string animationFile(const Model& model) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!-- Written by tools/datagen: do not edit. " << model.comment
      << "\n     Delays are in animation frames (30 per second). -->\n"
      << "<animaciones cal_mesh=\"" << model.name << ".cmf\" skeleton_name=\"" << model.name
      << ".csf\">\n";
    for (const Clip& c : model.clips) {
        x << "  <animacion name=\"" << c.name << "\"><file name=\"" << model.name << "_" << c.name
          << ".caf\"/>";
        for (size_t v = 0; v < c.variants.size(); ++v) {
            x << "<file name=\"" << variantFile(model, c, v) << "\"/>";
        }
        x << "</animacion>\n";
    }
    auto loopsBut = [&](const std::string& keep, float delay) {
        for (const Clip& o : model.clips) {
            if (o.kind == ClipKind::kCycle && o.name != keep) {
                x << "    <clear name=\"" << o.name << "\" delay=\"" << frames(delay) << "\"/>\n";
            }
        }
    };
    auto actionsBut = [&](const std::string& keep, float delay) {
        for (const Clip& o : model.clips) {
            if (o.kind == ClipKind::kAction && o.name != keep) {
                x << "    <remove name=\"" << o.name << "\" delay=\"" << frames(delay) << "\"/>\n";
            }
        }
    };
    auto operations = [&](const Clip& c, float delayIn) {
        if (c.kind == ClipKind::kCycle) {
            actionsBut("", delayIn);
            loopsBut(c.name, delayIn);
            x << "    <blend name=\"" << c.name << "\" weight=\"1\" delay=\"" << frames(delayIn)
              << "\"/>\n";
        } else {
            actionsBut(c.name, delayIn);
            if (!c.follow.empty()) {
                loopsBut(c.follow, delayIn);
                x << "    <blend name=\"" << c.follow << "\" weight=\"1\" delay=\""
                  << frames(c.followDelay < 0.0f ? delayIn : c.followDelay) << "\"/>\n";
            }
            x << "    <execute name=\"" << c.name << "\" delayIn=\"" << frames(delayIn)
              << "\" delayOut=\"" << frames(c.delayOut) << "\" weightTarget=\"1\" autoLock=\""
              << (c.autoLock ? "true" : "false") << "\"/>\n";
        }
    };
    for (const Clip& c : model.clips) {
        x << "  <config destiny=\"" << c.name << "\">\n";
        operations(c, c.kind == ClipKind::kCycle ? model.loopBlend : c.delayIn);
        x << "  </config>\n";
    }
    for (const Transition& t : model.transitions) {
        const auto destiny = std::find_if(model.clips.begin(), model.clips.end(),
                                          [&](const Clip& c) { return c.name == t.destiny; });
        if (destiny == model.clips.end()) {
            continue;  // writeModel refuses the model first
        }
        x << "  <config source=\"" << t.source << "\" destiny=\"" << t.destiny << "\">\n";
        // The source goes at once whichever kind it is.
        x << "    <clear name=\"" << t.source << "\" delay=\"0\"/>\n";
        x << "    <remove name=\"" << t.source << "\" delay=\"0\"/>\n";
        operations(*destiny, t.delayIn);
        x << "  </config>\n";
    }
    x << "</animaciones>\n";
    return x.str();
}

// ---- Load back, pose and preview --------------------------------------------

// Skins the loaded mesh with the model's current pose, the way the game's
// palette does: bone transform matrix, then bone-space translation.
RasterMesh skin(CalModel& model, CalCoreSubmesh& sub, const CImage& skinImage) {
    RasterMesh out;
    std::vector<CalBone*>& bones = model.getSkeleton()->getVectorBone();
    for (CalCoreSubmesh::Vertex& v : sub.getVectorVertex()) {
        CalVector p(0, 0, 0), n(0, 0, 0);
        for (const CalCoreSubmesh::Influence& inf : v.vectorInfluence) {
            CalBone* bone = bones[static_cast<size_t>(inf.boneId)];
            CalVector vp = v.position;
            vp *= bone->getTransformMatrix();
            vp += bone->getTranslationBoneSpace();
            CalVector vn = v.normal;
            vn *= bone->getTransformMatrix();
            p += vp * inf.weight;
            n += vn * inf.weight;
        }
        out.positions.emplace_back(p.x, p.y, p.z);
        out.normals.emplace_back(glm::normalize(glm::vec3(n.x, n.y, n.z)));
    }
    for (const auto& tc : sub.getVectorVectorTextureCoordinate()[0]) {
        const int x =
            std::clamp(static_cast<int>(tc.u * skinImage.width()), 0, skinImage.width() - 1);
        const int y =
            std::clamp(static_cast<int>(tc.v * skinImage.height()), 0, skinImage.height() - 1);
        out.colors.push_back(skinImage.at(x, y));
    }
    for (const CalCoreSubmesh::Face& f : sub.getVectorFace()) {
        for (int k = 0; k < 3; ++k) {
            out.indices.push_back(static_cast<std::uint32_t>(f.vertexId[k]));
        }
    }
    return out;
}

CImage previewPanel(const RasterMesh& mesh, bool side, glm::vec3 centre, float height) {
    CImage panel(176, 232, Color(0.22f, 0.24f, 0.28f, 1.0f));
    // Framed so a 1.8-unit figure fills the panel as the first character did.
    const float scale = 1.8f / height;
    const glm::vec3 target(side ? 0.0f : centre.x, 0.9f / scale, side ? centre.z : 0.0f);
    const glm::vec3 eye = target + (side ? glm::vec3(-10, 0, 0) : glm::vec3(0, 0, 10)) / scale;
    panel.box(glm::vec2(0, 216), glm::vec2(176, 218), 0.0f, Color(0.5f, 0.5f, 0.5f, 1.0f));
    rasterise(panel, mesh, eye, target, 115.0f * scale);
    return panel;
}

bool verifyAndPreview(COutput& out, const Model& model) {
    CalCoreModel core(model.name);
    const std::string root = out.root() + "/skeletors/" + model.name;
    bool ok = core.loadCoreSkeleton(root + ".csf");
    std::map<std::string, int> ids;
    std::vector<int> variantIds;
    for (const Clip& c : model.clips) {
        const int id = core.loadCoreAnimation(root + "_" + c.name + ".caf");
        ids[c.name] = id;
        ok = ok && id >= 0;
        for (size_t v = 0; v < c.variants.size(); ++v) {
            variantIds.push_back(
                core.loadCoreAnimation(out.root() + "/skeletors/" + variantFile(model, c, v)));
            ok = ok && variantIds.back() >= 0;
        }
    }
    const int meshId = core.loadCoreMesh(out.root() + "/meshes/" + model.name + ".cmf");
    ok = ok && meshId >= 0;
    if (ok) {
        ok = core.getCoreSkeleton()->getVectorRootCoreBoneId().size() == 1 &&
             core.getCoreSkeleton()->getVectorRootCoreBoneId()[0] == 0;
    }
    if (ok) {
        CalCoreSubmesh& sub = *core.getCoreMesh(meshId)->getCoreSubmesh(0);
        for (const Shot& shot : model.shots) {
            CalModel posed(&core);
            posed.attachMesh(meshId);
            bool action = false;
            if (!shot.clip.empty()) {
                const auto clip = std::find_if(model.clips.begin(), model.clips.end(),
                                               [&](const Clip& c) { return c.name == shot.clip; });
                if (clip == model.clips.end()) {
                    std::fprintf(stderr, "datagen: %s has no clip %s to show\n", model.name.c_str(),
                                 shot.clip.c_str());
                    ok = false;
                    continue;
                }
                action = clip->kind == ClipKind::kAction;
                if (action) {
                    posed.getMixer()->executeAction(ids[shot.clip], 0.0f, 0.0f, 1.0f, true);
                } else {
                    posed.getMixer()->blendCycle(ids[shot.clip], 1.0f, 0.0f);
                }
                // The first update only starts the blend; the second moves time.
                posed.update(0.0f);
                posed.update(shot.time);
            } else {
                posed.getSkeleton()->calculateState();
            }
            const RasterMesh mesh = skin(posed, sub, model.skin);
            glm::vec3 centre(0.0f);
            if (action) {
                const CalVector r = posed.getSkeleton()->getBone(0)->getTranslationAbsolute();
                centre = glm::vec3(r.x, 0.0f, r.z);
            }
            out.addPreview(model.name + " " + shot.label,
                           previewPanel(mesh, shot.side, centre, model.previewHeight));
        }
    }
    for (const auto& [name, id] : ids) {
        releaseTracks(id >= 0 ? core.getCoreAnimation(id) : nullptr);
    }
    for (int id : variantIds) {
        releaseTracks(id >= 0 ? core.getCoreAnimation(id) : nullptr);
    }
    return ok;
}

}  // namespace

bool writeModel(COutput& out, const Model& model) {
    const std::string base = "skeletors/" + model.name;
    CalCoreSkeletonPtr skeleton = buildSkeleton(model.skeleton);
    bool ok = CalSaver::saveCoreSkeleton(out.scratchPath(base + ".csf"), skeleton.get()) &&
              out.adoptFile(base + ".csf");
    for (const Clip& c : model.clips) {
        CalCoreAnimationPtr anim = buildAnimation(model.skeleton, c);
        const std::string name = base + "_" + c.name + ".caf";
        ok = ok && CalSaver::saveCoreAnimation(out.scratchPath(name), anim.get()) &&
             out.adoptFile(name);
        releaseTracks(anim.get());
        for (size_t v = 0; v < c.variants.size(); ++v) {
            Clip variant = c;
            variant.pose = c.variants[v];
            CalCoreAnimationPtr other = buildAnimation(model.skeleton, variant);
            const std::string file = "skeletors/" + variantFile(model, c, v);
            ok = ok && CalSaver::saveCoreAnimation(out.scratchPath(file), other.get()) &&
                 out.adoptFile(file);
            releaseTracks(other.get());
        }
    }
    for (const Transition& t : model.transitions) {
        for (const std::string& name : {t.source, t.destiny}) {
            if (std::none_of(model.clips.begin(), model.clips.end(),
                             [&](const Clip& c) { return c.name == name; })) {
                std::fprintf(stderr, "datagen: %s has no clip %s for a transition\n",
                             model.name.c_str(), name.c_str());
                return false;
            }
        }
    }
    const std::string meshName = "meshes/" + model.name + ".cmf";
    CalCoreMeshPtr mesh = toCoreMesh(model.mesh);
    ok = ok && CalSaver::saveCoreMesh(out.scratchPath(meshName), mesh.get()) &&
         out.adoptFile(meshName);
    if (model.writeSkin) {
        ok = ok && out.write("textures/personajes/" + model.name + ".dds",
                             encodeDds(model.skin, DdsFormat::kDxt1));
    }
    if (model.writeAnimationFile) {
        ok = ok && out.writeText("xml/anim_" + model.name + ".xml", animationFile(model));
    }
    if (!ok) {
        std::fprintf(stderr, "datagen: saving the character %s failed: %s\n", model.name.c_str(),
                     CalError::getLastErrorDescription().c_str());
        return false;
    }
    if (!verifyAndPreview(out, model)) {
        std::fprintf(stderr, "datagen: the character %s does not load back: %s\n",
                     model.name.c_str(), CalError::getLastErrorDescription().c_str());
        return false;
    }
    return true;
}

}  // namespace rig
}  // namespace datagen
