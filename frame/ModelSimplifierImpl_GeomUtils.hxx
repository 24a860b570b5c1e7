// The shared geometric routines in one include: the ray-triangle test, triangulation
// on demand and dihedral angles along a common edge.
#ifndef VORNA_MODELSIMPLIFIERIMPL_GEOMUTILS_HXX
#define VORNA_MODELSIMPLIFIERIMPL_GEOMUTILS_HXX

#include "ModelSimplifierImpl_CommonEdgeDihedralAngles.hxx"
#include "ModelSimplifierImpl_EnsureFaceTriangulation.hxx"
#include "ModelSimplifierImpl_RayTriangleIntersect.hxx"

#endif
