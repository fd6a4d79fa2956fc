#pragma once

// The collision library the game world is written against: shapes, objects
// placed in the world, scenes that group objects, and response tables that
// say which pairs of objects are reported and how. Built on Bullet's
// collision module, whose types never appear here.
//
// Conventions every caller relies on:
// - A shape is geometry only; an object places a shape in the world with a
//   position, an orientation and a margin, and carries a client pointer that
//   callbacks and ray casts hand back. Several objects may share one shape.
// - The margin inflates the object's shape by a sphere of that radius, in
//   every query: a line segment with a margin is a capsule. A triangle
//   mesh has no margin unless one is set.
// - An object can be in several scenes at once; a response table gives it a
//   response class of that table. Nothing is cached between calls: a test
//   only sees the placements at the time of the call.
// - Destroying an object takes it out of every scene and every response
//   table that still knows it; a shape stays alive while objects use it.
// - Callbacks must not create, destroy, move or re-scene objects, nor change
//   the table being tested; they may only record what they are told.

#include "base/Math.h"

struct DT_Shape;
struct DT_Object;
struct DT_Scene;
struct DT_RespTable;

// Classes are generated per table, counting from 0.
using DT_ResponseClass = unsigned int;

enum DT_ResponseType {
    // Only the pair is reported; the collision data holds a common point in
    // both points and a zero normal.
    DT_SIMPLE_RESPONSE = 1,
    // The collision data holds the deepest points and the penetration vector.
    DT_DEPTH_RESPONSE = 3,
};

// What a callback returns.
enum { DT_CONTINUE = 0, DT_DONE = 1 };

struct DT_CollData {
    Vec3 point1{0.0f};  // on (or deepest inside the other from) the first object
    Vec3 point2{0.0f};  // the same on the second object
    // Depth response: point2 - point1. Moving the first object by +normal,
    // or the second by -normal, leaves them touching. For a triangle mesh it
    // is the vector of its most deeply penetrated triangle.
    Vec3 normal{0.0f};
};

// Called once per intersecting pair and response. object1 and object2 are
// the client pointers: object1 has the lower response class in the table;
// with equal classes, object1 is the one added to the tested scene first.
// Returning DT_DONE ends the test after this pair.
using DT_ResponseCallback = int (*)(void* clientData, void* object1, void* object2,
                                    const DT_CollData* coll);

// --- shapes ---

DT_Shape* DT_NewSphere(float radius);
// Full extents, centred on the object's position.
DT_Shape* DT_NewBox(float x, float y, float z);
DT_Shape* DT_NewLineSegment(const Vec3& from, const Vec3& to);
// A triangle mesh given polygon by polygon between DT_NewComplexShape and
// DT_EndComplexShape: DT_Begin, three or more DT_Vertex, DT_End per polygon
// (larger polygons are split into a fan). Only one complex shape can be under
// construction at a time. The vertex base must be null: vertices are always
// given by value. A mesh has no thickness of its own; two meshes never
// intersect each other.
DT_Shape* DT_NewComplexShape(const void* vertexBase);
void DT_Begin();
void DT_Vertex(const Vec3& v);
void DT_End();
void DT_EndComplexShape();
// The shape lives on while objects still use it.
void DT_DeleteShape(DT_Shape* shape);

// --- objects ---

// At the origin, with no rotation and no margin.
DT_Object* DT_CreateObject(void* client, DT_Shape* shape);
void DT_DestroyObject(DT_Object* object);
void DT_SetPosition(DT_Object* object, const Vec3& position);
// A unit quaternion; a zero quaternion is taken as no rotation.
void DT_SetOrientation(DT_Object* object, const Quat& orientation);
void DT_SetMargin(DT_Object* object, float margin);

// --- scenes ---

DT_Scene* DT_CreateScene();
// Objects stay alive; they only leave the scene.
void DT_DestroyScene(DT_Scene* scene);
// Adding an object the scene holds already, or removing one it does not
// hold, changes nothing.
void DT_AddObject(DT_Scene* scene, DT_Object* object);
void DT_RemoveObject(DT_Scene* scene, DT_Object* object);

// --- response tables ---

DT_RespTable* DT_CreateRespTable();
void DT_DestroyRespTable(DT_RespTable* table);
DT_ResponseClass DT_GenResponseClass(DT_RespTable* table);
// An object without a class in a table has no responses in it.
void DT_SetResponseClass(DT_RespTable* table, DT_Object* object, DT_ResponseClass responseClass);
// Applies to every pair one of whose objects has the class.
void DT_AddClassResponse(DT_RespTable* table, DT_ResponseClass responseClass,
                         DT_ResponseCallback callback, DT_ResponseType type, void* clientData);
// Applies to every pair of one object of each class, in either order.
void DT_AddPairResponse(DT_RespTable* table, DT_ResponseClass class1, DT_ResponseClass class2,
                        DT_ResponseCallback callback, DT_ResponseType type, void* clientData);

// Tests every pair of the scene's objects that has a response in the table
// and calls the responses of each intersecting pair; pairs come in the order
// of the scene's object list. Returns the number of intersecting pairs with a
// response, whatever the callbacks do with them.
int DT_Test(DT_Scene* scene, DT_RespTable* table);

// --- queries ---

// Touching objects intersect. point is set to a point both objects share
// (against a triangle mesh: the mesh's deepest point, which may stray a
// little outside the other object).
bool DT_GetCommonPoint(DT_Object* a, DT_Object* b, Vec3& point);

// The ray from + t (to - from), 0 <= t <= maxParam; maxParam may be FLT_MAX.
// A ray that starts inside a sphere, box or capsule meets it at t = 0 with a
// zero normal; meshes are met from either side. The nearest object the
// ray meets (skipping the one whose client is ignoreClient) gives its client;
// param and normal are set for it. nullptr when nothing is met.
void* DT_RayCast(DT_Scene* scene, void* ignoreClient, const Vec3& from, const Vec3& to,
                 float maxParam, float& param, Vec3& normal);
bool DT_ObjectRayCast(DT_Object* object, const Vec3& from, const Vec3& to, float maxParam,
                      float& param, Vec3& normal);
