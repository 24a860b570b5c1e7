// The core's binding: the handle classes of the data model that the module's
// operations take and return, with the reader and counting helpers of
// VornaBindings_Core.hxx. Proxies expose their constructors and pointers publicly so
// that the module's binding (and any other binding module) can pass them on.
%module VornaCore

#if defined(SWIGJAVA)
// The native library loads with the JNI class.
%pragma(java) jniclasscode=%{
  static {
    System.loadLibrary("VornaCoreJava");
  }
%}
#endif

%include "VornaBindings_Exceptions.i"
VORNA_DISPOSED_CHECK(VornaCore)

%{
#include <ModelData/ModelData_Curve2d.hxx>
#include <ModelData/ModelData_Model.hxx>
#include <ModelData/ModelData_Plane.hxx>
#include <ModelData/ModelData_PolyRepresentation.hxx>
#include <ModelData/ModelData_Shape.hxx>
#include "VornaBindings_Core.hxx"
%}

#if defined(SWIGCSHARP)
SWIG_CSBODY_PROXY(public, public, SWIGTYPE)
#elif defined(SWIGJAVA)
SWIG_JAVABODY_PROXY(public, public, SWIGTYPE)
#endif

// Null-argument reports and nullable handles, as the module's entry points use them.
VORNA_NULL_CHECKED_REF(const vorna::ModelData_Model&, "vorna::ModelData_Model const & is null")
VORNA_NULL_CHECKED_REF(vorna::ModelData_Model&, "vorna::ModelData_Model & is null")
VORNA_NULLABLE_REF(const vorna::ModelData_Plane&, vorna::ModelData_Plane)
VORNA_NULLABLE_REF(const vorna::ModelData_Shape&, vorna::ModelData_Shape)
VORNA_NULLABLE_REF(const vorna::ModelData_PolyRepresentation&, vorna::ModelData_PolyRepresentation)
VORNA_NULLABLE_RESULT_REF(const vorna::ModelData_Plane&, vorna::ModelData_Plane)
VORNA_NULLABLE_RESULT_REF(const vorna::ModelData_Curve2d&, vorna::ModelData_Curve2d)
VORNA_NULLABLE_RESULT_VALUE(vorna::ModelData_PolyRepresentation)

%include <std_string.i>

// The classes are declared here rather than read from the core's headers: the binding
// exposes the handle operations a managed caller needs, not the whole data model.
namespace vorna {

class ModelData_Model
{
public:
    ModelData_Model();
    ModelData_Model(const ModelData_Model& other);
    bool IsNull() const;
    bool IsEmpty() const;
    size_t NumberOfRoots() const;
};

class ModelData_Shape
{
public:
    ModelData_Shape();
    ModelData_Shape(const ModelData_Shape& other);
    bool IsNull() const;
    bool IsSame(const ModelData_Shape& other) const;
};

class ModelData_Plane
{
public:
    ModelData_Plane();
    ModelData_Plane(const ModelData_Plane& other);
    bool IsNull() const;
};

class ModelData_PolyRepresentation
{
public:
    ModelData_PolyRepresentation();
    ModelData_PolyRepresentation(const ModelData_PolyRepresentation& other);
    bool IsNull() const;
};

class ModelData_Curve2d
{
public:
    ModelData_Curve2d();
    ModelData_Curve2d(const ModelData_Curve2d& other);
    bool IsNull() const;
    double FirstParameter() const;
    double LastParameter() const;
};

namespace bindings {

struct ModelCounts
{
    int Parts;
    int Bodies;
    int Faces;
};

ModelData_Model ReadBRep(const std::string& path);
ModelCounts CountModel(const ModelData_Model& model);
ModelData_Plane MakePlane(double x, double y, double z, double nx, double ny, double nz);

} // namespace bindings
} // namespace vorna

