#pragma once
// Generated models for tests and the demo tree, in POW file units (100 units = 1 engine unit).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/pow_writer.h"

// A figure of eight body nodes under a root, with the locators "HandR" (under the right arm)
// and "HeadTop" (under the head); animation 0 "Walk" (one 4,800-tick stride, looping), 1 "Idle".
vnMODEL vnMODELS_Figure();
// The ticks of "Walk" at which a foot lands: the figure's breakpoint times.
std::vector<uint32_t> vnMODELS_FigureFootfalls();
// One node, six sides of two triangles each, 100 units a side around the origin.
vnMODEL vnMODELS_Cube();
// One node of triangles, radius 50 units; two levels of detail (fine, then coarse).
vnMODEL vnMODELS_Sphere();
// The four formation markers, each a flat plate with its own mark, facing -y: "FormationGO"
// (an arrow), "FormationNO" (a post), "DNYFormationGO" (a ring of four studs and an arrow),
// "DNYFormationNO" (a cross).
std::vector<vnMODEL> vnMODELS_FormationMarkers();
// Adds a box with outward normals centred on c with half sizes h to the node, each side two
// triangles of the material.
void vnMODELS_AddBox(vnMODEL_NODE& node, const float c[3], const float h[3], uint32_t material);

// The texture of the models that show no picture of their own.
inline constexpr const char* VNMODELS_PLAIN_TEXTURE = "sprites/editor/ball.ppm";
// The bugs' chitin: amber-brown plates, none of the plain texture's grey.
inline constexpr const char* VNMODELS_CHITIN_TEXTURE = "sprites/bugs/chitin.ppm";
// The soldiers' fatigues: white cloth with grey seams.
inline constexpr const char* VNMODELS_FATIGUES_TEXTURE = "sprites/soldiers/fatigues.ppm";
// A material of one texture.
vnMODEL_MATERIAL vnMODELS_Material(const std::string& name,
                                   const std::string& texture = VNMODELS_PLAIN_TEXTURE);
// A node at (x, y, z) under its parent (-1 none), of that kind.
vnMODEL_NODE vnMODELS_Node(int32_t id, const std::string& name, int32_t parent, float x, float y,
                           float z, uint32_t kind = 0);
// An animation of node 0 between two keys, ticks long.
vnMODEL_ANIM vnMODELS_Anim(const std::string& name, uint32_t ticks, const vnMODEL_KEY& from,
                           const vnMODEL_KEY& to);
// A model with its name, id and radius and one material of one texture, no nodes yet.
vnMODEL vnMODELS_Start(const std::string& name, uint32_t id, float radius,
                       const std::string& material,
                       const std::string& texture = VNMODELS_PLAIN_TEXTURE);
