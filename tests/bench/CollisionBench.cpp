// One frame's collision test for a crowded level: 300 character capsules
// that move every frame, tested against each other and against a scenery
// mesh of 20,000 triangles.

#include "platform/Collision.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// 0 to 1, from the seeded C generator so every run places the same crowd.
float unitRandom() {
    return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
}

const int kCharacters = 300;
const int kGrid = 100;  // 100 x 100 cells of two triangles
const float kCell = 1.0f;
const float kRadius = 0.5f;
const float kLength = 1.75f;

// Rolling ground, so that capsules standing on it touch a few triangles.
float groundHeight(float x, float z) {
    return 0.5f * std::sin(x * 0.3f) * std::cos(z * 0.2f);
}

int countPair(void* clientData, void*, void*, const DT_CollData* coll) {
    // Touch the data as a real response would.
    *static_cast<float*>(clientData) += coll->normal.x;
    return DT_CONTINUE;
}

struct Level {
    Level() {
        mesh = DT_NewComplexShape(nullptr);
        for (int i = 0; i < kGrid; ++i) {
            for (int j = 0; j < kGrid; ++j) {
                float x0 = i * kCell;
                float z0 = j * kCell;
                float x1 = x0 + kCell;
                float z1 = z0 + kCell;
                Vec3 a(x0, groundHeight(x0, z0), z0);
                Vec3 b(x1, groundHeight(x1, z0), z0);
                Vec3 c(x1, groundHeight(x1, z1), z1);
                Vec3 d(x0, groundHeight(x0, z1), z1);
                DT_Begin();
                DT_Vertex(a);
                DT_Vertex(b);
                DT_Vertex(c);
                DT_End();
                DT_Begin();
                DT_Vertex(a);
                DT_Vertex(c);
                DT_Vertex(d);
                DT_End();
            }
        }
        DT_EndComplexShape();
        scenery = DT_CreateObject(nullptr, mesh);

        capsule = DT_NewLineSegment(Vec3(0.0f), Vec3(0.0f, kLength, 0.0f));
        scene = DT_CreateScene();
        table = DT_CreateRespTable();
        DT_ResponseClass characterClass = DT_GenResponseClass(table);
        DT_ResponseClass sceneryClass = DT_GenResponseClass(table);
        DT_AddClassResponse(table, characterClass, countPair, DT_DEPTH_RESPONSE, &sink);
        DT_AddPairResponse(table, characterClass, sceneryClass, countPair, DT_DEPTH_RESPONSE,
                           &sink);
        DT_AddObject(scene, scenery);
        DT_SetResponseClass(table, scenery, sceneryClass);

        std::srand(7);
        for (int i = 0; i < kCharacters; ++i) {
            DT_Object* body = DT_CreateObject(nullptr, capsule);
            DT_SetMargin(body, kRadius);
            DT_AddObject(scene, body);
            DT_SetResponseClass(table, body, characterClass);
            bodies.push_back(body);
            // Crowded into the middle of the level, where fights happen.
            positions.emplace_back(30.0f + 40.0f * unitRandom(), 0.0f, 30.0f + 40.0f * unitRandom());
            headings.push_back(6.2831853f * unitRandom());
        }
    }
    ~Level() {
        for (DT_Object* body : bodies) {
            DT_DestroyObject(body);
        }
        DT_DestroyObject(scenery);
        DT_DestroyRespTable(table);
        DT_DestroyScene(scene);
        DT_DeleteShape(capsule);
        DT_DeleteShape(mesh);
    }

    // Walk every character one 60th of a second at 4 units/s, standing a
    // little sunk into the ground as the ground snap leaves them.
    void step() {
        for (int i = 0; i < kCharacters; ++i) {
            Vec3& p = positions[i];
            headings[i] += 0.05f;
            p.x += std::sin(headings[i]) * 4.0f / 60.0f;
            p.z += std::cos(headings[i]) * 4.0f / 60.0f;
            p.y = groundHeight(p.x, p.z) + kRadius - 0.02f;
            DT_SetPosition(bodies[i], p);
        }
    }

    DT_Shape* mesh;
    DT_Shape* capsule;
    DT_Object* scenery;
    DT_Scene* scene;
    DT_RespTable* table;
    std::vector<DT_Object*> bodies;
    std::vector<Vec3> positions;
    std::vector<float> headings;
    float sink = 0.0f;
};

void BM_CollisionFrame(benchmark::State& state) {
    Level level;
    double pairs = 0;
    for (auto _ : state) {
        level.step();
        int found = DT_Test(level.scene, level.table);
        benchmark::DoNotOptimize(found);
        pairs += found;
    }
    // Intersecting pairs per frame.
    state.counters["pairs"] = benchmark::Counter(pairs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CollisionFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
