// The shared geometric routines in one include: the ray-triangle test, triangulations
// for reading and dihedral angles along a common edge.
#ifndef VORNA_MODELSIMPLIFIERIMPL_GEOMUTILS_HXX
#define VORNA_MODELSIMPLIFIERIMPL_GEOMUTILS_HXX

#include "ModelSimplifierImpl_CommonEdgeDihedralAngles.hxx"
#include "ModelSimplifierImpl_RayTriangleIntersect.hxx"
#include "ModelSimplifierImpl_ReadingMesh.hxx"

#endif
