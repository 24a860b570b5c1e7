// The module's binding: the simplification tools, the shape predicate, the mesh
// simplifier and the projector. Tools and the predicate are held by shared pointers and
// have directors, so managed subclasses can override Perform, CanSimplifyShape and
// CanSplitShape and be used wherever the module expects the native class.
//
// Binding a new public class: add the header's #include to the %{ %} block and its
// %include near the end (director classes in the order of the Java upcall table), the
// %shared_ptr, director and C# rename lines for a new tool, %ignore what is not bound,
// and a null-checked reference type for each new by-reference argument class.
%module(directors="1") VornaAdvGeom

#if defined(SWIGJAVA)
// The native library loads with the JNI class.
%pragma(java) jniclasscode=%{
  static {
    System.loadLibrary("VornaAdvGeomJava");
  }
%}
#endif

// The director catch is set before the core interface reads the shared exception code.
#if defined(VORNA_DIRECTOR_CATCH)
// Set by a module that imports this one.
#elif defined(SWIGCSHARP)
%define VORNA_DIRECTOR_CATCH
    catch (const vorna::bindings::ManagedUpcallException& e) {
        VornaAdvGeom_csharp_RaiseManaged(e.ManagedHandle());
        return $null;
    }
%enddef
#elif defined(SWIGJAVA)
%define VORNA_DIRECTOR_CATCH
    catch (Swig::DirectorException& e) {
        e.throwException(jenv);
        return $null;
    }
    catch (const vorna::bindings::JavaPendingException&) {
        return $null;
    }
%enddef
#endif

%import "VornaCore.i"

// Already read through the import (SWIG reads a file once): its %exception and typemap
// macros are in force here too.
%include "VornaBindings_Exceptions.i"
VORNA_DISPOSED_CHECK(VornaAdvGeom)

%{
#include <Standard_Failure.hxx>
#include <new>
#include <stdexcept>
#include <ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierParameters.hxx>
#include <ModelSimplifier/ModelSimplifier_MeshSimplifierTool.hxx>
#include <ModelSimplifier/ModelSimplifier_ShapePredicate.hxx>
#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx>
#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>
#include <ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx>
#include <ModelProjector/ModelProjector_BodyNameFormer.hxx>
#include <ModelProjector/ModelProjector_ProjectedModel.hxx>
#include <ModelProjector/ModelProjector_Projector.hxx>
#include <ModelProjector/ModelProjector_ProjectorParameters.hxx>
#include "VornaBindings_Support.hxx"
%}

#if defined(SWIGCSHARP)
%{
// Raises a managed exception recorded by a failed C# override on the thread that
// called the entry point (registered by the managed side when the module loads).
typedef void (SWIGSTDCALL* VornaAdvGeom_RaiseManagedCallback)(void*);
static VornaAdvGeom_RaiseManagedCallback theRaiseManagedCallback = 0;

#ifdef __cplusplus
extern "C" {
#endif
// Raises the managed exception of a failed override (its GC handle) on the calling
// thread; also called by other binding modules whose operations run managed tools.
SWIGEXPORT void SWIGSTDCALL VornaAdvGeom_csharp_RaiseManaged(void* handle)
{
    if (theRaiseManagedCallback) {
        theRaiseManagedCallback(handle);
    } else {
        SWIG_CSharpSetPendingException(SWIG_CSharpApplicationException, "a managed override threw an exception");
    }
}

SWIGEXPORT void SWIGSTDCALL SWIGRegisterUpcallExceptionCallback_VornaAdvGeom(VornaAdvGeom_RaiseManagedCallback callback)
{
    theRaiseManagedCallback = callback;
}

// Records the exception of a failed C# override (a GC handle); the director raises it
// as a native exception once the callback has returned.
SWIGEXPORT void SWIGSTDCALL VornaAdvGeom_csharp_SetUpcallException(void* handle)
{
    vorna::bindings::PendingUpcallException() = handle;
}
#ifdef __cplusplus
}
#endif
%}

%pragma(csharp) imclasscode=%{
  [global::System.Runtime.InteropServices.DllImport("$dllimport", EntryPoint="VornaAdvGeom_csharp_SetUpcallException")]
  public static extern void SetUpcallException(global::System.IntPtr handle);

  public delegate void RaiseManagedDelegate(global::System.IntPtr handle);
  [global::System.Runtime.InteropServices.DllImport("$dllimport", EntryPoint="SWIGRegisterUpcallExceptionCallback_VornaAdvGeom")]
  public static extern void SWIGRegisterUpcallExceptionCallback_VornaAdvGeom(RaiseManagedDelegate callback);

  internal class UpcallExceptionHelper {
    static RaiseManagedDelegate raiseDelegate = new RaiseManagedDelegate(RaiseManaged);
    static void RaiseManaged(global::System.IntPtr handle) {
      global::System.Runtime.InteropServices.GCHandle gc = global::System.Runtime.InteropServices.GCHandle.FromIntPtr(handle);
      global::System.Exception e = (global::System.Exception)gc.Target;
      gc.Free();
      SWIGPendingException.Set(e);
    }
    static UpcallExceptionHelper() {
      SWIGRegisterUpcallExceptionCallback_VornaAdvGeom(raiseDelegate);
    }
  }
  internal static readonly UpcallExceptionHelper upcallExceptionHelper = new UpcallExceptionHelper();
%}

%pragma(csharp) modulecode=%{
  // Raises the exception of a failed override recorded by this module on the calling
  // thread; for other binding modules whose operations run managed tools.
  public static void RaisePendingUpcallException() {
    if (VornaAdvGeomPINVOKE.SWIGPendingException.Pending) {
      throw VornaAdvGeomPINVOKE.SWIGPendingException.Retrieve();
    }
  }

  // Runs a managed override for a native caller: a model result becomes a native copy
  // that the director takes over (so it cannot be collected before it is read), and an
  // exception is recorded for the director instead of unwinding through native frames.
  public static global::System.IntPtr UpcallModel(global::System.Func<ModelData_Model> call) {
    try {
      ModelData_Model result = call();
      if (result == null) {
        return global::System.IntPtr.Zero;
      }
      return ModelData_Model.swigRelease(new ModelData_Model(result)).Handle;
    } catch (global::System.Exception e) {
      VornaAdvGeomPINVOKE.SetUpcallException(global::System.Runtime.InteropServices.GCHandle.ToIntPtr(
          global::System.Runtime.InteropServices.GCHandle.Alloc(e)));
      return global::System.IntPtr.Zero;
    }
  }

  public static bool UpcallBool(global::System.Func<bool> call) {
    try {
      return call();
    } catch (global::System.Exception e) {
      VornaAdvGeomPINVOKE.SetUpcallException(global::System.Runtime.InteropServices.GCHandle.ToIntPtr(
          global::System.Runtime.InteropServices.GCHandle.Alloc(e)));
      return false;
    }
  }
%}
#endif

#if defined(SWIGJAVA)
// Enumerators are Java constants, not native getters.
%javaconst(1);
%pragma(java) modulecode=%{
  // A model result of a Java override becomes a native copy that the director takes
  // over, so it cannot be collected before it is read.
  static long upcallModel(ModelData_Model result) {
    return result == null ? 0 : ModelData_Model.swigRelease(new ModelData_Model(result));
  }
%}
#endif

// Results of managed overrides: a failure in the override stops the native operation
// (RaiseIfUpcallFailed for C#; SWIG's own pending-exception check for Java), and a null
// model is refused instead of being read as an empty one.
#if defined(SWIGCSHARP)
%typemap(csdirectorout) vorna::ModelData_Model "VornaAdvGeom.UpcallModel(() => $cscall)"
%typemap(csdirectorout) bool "VornaAdvGeom.UpcallBool(() => $cscall)"
%typemap(directorout) vorna::ModelData_Model %{
    vorna::bindings::RaiseIfUpcallFailed();
    if (!$input) {
        throw vorna::bindings::NullReturnException("Unexpected null return for type vorna::ModelData_Model");
    }
    $result = *($&1_ltype)$input;
    delete ($&1_ltype)$input;
%}
%typemap(directorout) bool %{
    vorna::bindings::RaiseIfUpcallFailed();
    $result = $input ? true : false;
%}
%typemap(directorin) const vorna::ModelData_Shape& %{
    $input = $1.IsNull() ? 0 : (void*)new vorna::ModelData_Shape($1);
%}
%typemap(csdirectorin) const vorna::ModelData_Shape& "($iminput == global::System.IntPtr.Zero) ? null : new ModelData_Shape($iminput, true)"
#elif defined(SWIGJAVA)
%typemap(javadirectorout) vorna::ModelData_Model "VornaAdvGeom.upcallModel($javacall)"
%typemap(directorout) vorna::ModelData_Model %{
    if (!$input) {
        throw vorna::bindings::NullReturnException("Unexpected null return for type vorna::ModelData_Model");
    }
    $result = **($&1_ltype*)&$input;
    delete *($&1_ltype*)&$input;
%}
%typemap(directorin, descriptor="Lvorna/ModelData_Shape;") const vorna::ModelData_Shape& %{
    *(vorna::ModelData_Shape**)&$input = $1.IsNull() ? 0 : new vorna::ModelData_Shape($1);
%}
%typemap(javadirectorin) const vorna::ModelData_Shape& "($jniinput == 0) ? null : new ModelData_Shape($jniinput, true)"
#endif

// Shared handles: the tools and the predicate. Proxies expose their constructors and
// pointers publicly, as the core's do, so other binding modules can pass them on.
#if defined(SWIGCSHARP)
SWIG_CSBODY_PROXY(public, public, SWIGTYPE)
#define SWIG_SHARED_PTR_TYPEMAPS(CONST, TYPE...) SWIG_SHARED_PTR_TYPEMAPS_IMPLEMENTATION(public, public, CONST, TYPE)
#elif defined(SWIGJAVA)
SWIG_JAVABODY_PROXY(public, public, SWIGTYPE)
#define SWIG_SHARED_PTR_TYPEMAPS(CONST, TYPE...) SWIG_SHARED_PTR_TYPEMAPS_IMPLEMENTATION(public, public, CONST, TYPE)
#endif
%include <std_shared_ptr.i>
%shared_ptr(vorna::ModelSimplifier_ShapePredicate)
%shared_ptr(vorna::ModelSimplifier_SimplifierTool)
%shared_ptr(vorna::ModelSimplifier_HoleRemoverTool)
%shared_ptr(vorna::ModelSimplifier_InternalFacesRemoverTool)
%shared_ptr(vorna::ModelSimplifier_SmallBodiesRemoverTool)
%shared_ptr(vorna::ModelSimplifier_MeshSimplifierTool)
%shared_ptr(vorna::ModelProjector_BodyNameFormer)

%feature("director") vorna::ModelSimplifier_SimplifierTool;
%feature("director") vorna::ModelSimplifier_HoleRemoverTool;
%feature("director") vorna::ModelSimplifier_InternalFacesRemoverTool;
%feature("director") vorna::ModelSimplifier_SmallBodiesRemoverTool;
%feature("director") vorna::ModelSimplifier_MeshSimplifierTool;
%feature("director") vorna::ModelSimplifier_ShapePredicate;

// C#: the director classes carry the _csharp suffix.
#if defined(SWIGCSHARP)
%rename(ModelSimplifier_SimplifierTool_csharp) vorna::ModelSimplifier_SimplifierTool;
%rename(ModelSimplifier_HoleRemoverTool_csharp) vorna::ModelSimplifier_HoleRemoverTool;
%rename(ModelSimplifier_InternalFacesRemoverTool_csharp) vorna::ModelSimplifier_InternalFacesRemoverTool;
%rename(ModelSimplifier_SmallBodiesRemoverTool_csharp) vorna::ModelSimplifier_SmallBodiesRemoverTool;
%rename(ModelSimplifier_MeshSimplifierTool_csharp) vorna::ModelSimplifier_MeshSimplifierTool;
%rename(ModelSimplifier_ShapePredicate_csharp) vorna::ModelSimplifier_ShapePredicate;
#endif

// Not bound: implementation classes, the drawing conversion, the projected model's
// constructor from an implementation, the body-name former's operations.
#define VORNA_DEFINE_ALLOCATION_OPERATORS
%ignore vorna::internal::ModelSimplifierImpl_SimplifierTool;
%ignore vorna::ModelSimplifier_SimplifierTool::ModelSimplifier_SimplifierTool(std::shared_ptr<internal::ModelSimplifierImpl_SimplifierTool>);
%ignore vorna::ModelProjector_ProjectedModel::ModelProjector_ProjectedModel;
%ignore vorna::ModelProjector_ProjectedModel::ToDrawing;
%ignore vorna::ModelProjector_ProjectedModel::CurveIterator::Impl;
%ignore vorna::ModelProjector_BodyNameFormer::FormBRepBodyName;
%ignore vorna::ModelProjector_BodyNameFormer::FormPolyBodyName;
// The pipeline's read-only view (tool list, per-tool times) serves C++ reports; a tool
// handed back to the managed side would need the director's ownership rules.
%ignore vorna::ModelSimplifier_Simplifier::NumberOfTools;
%ignore vorna::ModelSimplifier_Simplifier::Tool;
%ignore vorna::ModelSimplifier_Simplifier::LastToolTimes;
// The tool's own concurrency switch is not among the bound operations.
%ignore vorna::ModelSimplifier_InternalFacesRemoverTool::AllowConcurrency;
%ignore vorna::ModelSimplifier_InternalFacesRemoverTool::SetAllowConcurrency;
// The representation overload comes after the model overload (see the %extend below).
%ignore vorna::ModelSimplifier_MeshSimplifier::Perform(const ModelData_PolyRepresentation&) const;

// Null arguments of the module's reference types.
VORNA_NULL_CHECKED_REF(const vorna::ModelProjector_ProjectorParameters&,
                       "vorna::ModelProjector_ProjectorParameters const & is null")
VORNA_NULL_CHECKED_REF(const vorna::ModelSimplifier_MeshSimplifierParameters&,
                       "vorna::ModelSimplifier_MeshSimplifierParameters const & is null")
VORNA_NULL_CHECKED_REF(const vorna::ModelProjector_ProjectedModel&,
                       "vorna::ModelProjector_ProjectedModel const & is null")
VORNA_NULL_CHECKED_REF(const std::shared_ptr< vorna::ModelProjector_BodyNameFormer >&,
                       "std::shared_ptr< vorna::ModelProjector_BodyNameFormer > const & is null")
// The projection plane: a null plane is a null argument, never a null OCCT handle.
VORNA_NULL_CHECKED_REF(const vorna::ModelData_Plane& plane, "vorna::ModelData_Plane const & is null")

// Parameters() returns a new handle sharing the owner's parameters: it stays valid when
// the owner's proxy is collected, and changes made through it still reach the owner.
%newobject *::Parameters;
#if defined(SWIGCSHARP)
%typemap(out) const vorna::ModelSimplifier_MeshSimplifierParameters& %{
    $result = new vorna::ModelSimplifier_MeshSimplifierParameters(*$1);
%}
%typemap(out) const vorna::ModelProjector_ProjectorParameters& %{
    $result = new vorna::ModelProjector_ProjectorParameters(*$1);
%}
#elif defined(SWIGJAVA)
%typemap(out) const vorna::ModelSimplifier_MeshSimplifierParameters& %{
    *(vorna::ModelSimplifier_MeshSimplifierParameters**)&$result = new vorna::ModelSimplifier_MeshSimplifierParameters(*$1);
%}
%typemap(out) const vorna::ModelProjector_ProjectorParameters& %{
    *(vorna::ModelProjector_ProjectorParameters**)&$result = new vorna::ModelProjector_ProjectorParameters(*$1);
%}
#endif

// Managed objects handed to a native holder stay reachable from the holder's proxy for
// as long as it lives: the native side keeps the director, and the director's managed
// object (its callbacks, its Java self reference) must not be collected before it.
#if defined(SWIGCSHARP)
%typemap(cscode) vorna::ModelSimplifier_SimplifierTool %{
  internal object swigPredicateRef;
%}
%typemap(csin, pre="    swigPredicateRef = $csinput;")
    const std::shared_ptr< vorna::ModelSimplifier_ShapePredicate >& predicate
    "$typemap(cstype, vorna::ModelSimplifier_ShapePredicate).getCPtr($csinput)"
%typemap(cscode) vorna::ModelProjector_ProjectedModel::CurveIterator %{
  internal object swigModelRef;
%}
#elif defined(SWIGJAVA)
%typemap(javacode) vorna::ModelSimplifier_SimplifierTool %{
  Object swigPredicateRef;
%}
%typemap(javain, pre="    swigPredicateRef = $javainput;")
    const std::shared_ptr< vorna::ModelSimplifier_ShapePredicate >& predicate
    "$typemap(jstype, vorna::ModelSimplifier_ShapePredicate).getCPtr($javainput)"
#endif

// The pipeline and its builder: the pipeline keeps every managed tool given to AddTool
// reachable, and a pipeline made by the builder keeps the builder's managed predicate
// reachable. AddTool(null) is refused as a null argument instead of reaching the
// pipeline as an empty tool. AddTool returns the very proxy it was called on, so a
// chained call records its tool on the pipeline's proxy, not on a temporary one.
#if defined(SWIGCSHARP)
%typemap(cscode) vorna::ModelSimplifier_Simplifier %{
  internal System.Collections.Generic.List<object> swigToolRefs = new System.Collections.Generic.List<object>();
%}
%typemap(csin, pre="    swigToolRefs.Add($csinput);")
    const std::shared_ptr< vorna::ModelSimplifier_SimplifierTool >& tool
    "$typemap(cstype, vorna::ModelSimplifier_SimplifierTool).getCPtr($csinput)"
%typemap(check) const std::shared_ptr< vorna::ModelSimplifier_SimplifierTool >& tool %{
    if (!*$1) {
        SWIG_CSharpSetPendingExceptionArgument(SWIG_CSharpArgumentNullException,
            "std::shared_ptr< vorna::ModelSimplifier_SimplifierTool > const & is null", 0);
        return $null;
    }
%}
%typemap(csout, excode=SWIGEXCODE) vorna::ModelSimplifier_Simplifier& AddTool {
    $imcall;$excode
    return this;
  }
%typemap(cscode) vorna::ModelSimplifier_SimplifierBuilder %{
  internal object swigPredicateRef;
%}
%typemap(csin, pre="    swigPredicateRef = $csinput;")
    std::shared_ptr< vorna::ModelSimplifier_ShapePredicate > predicate
    "$typemap(cstype, vorna::ModelSimplifier_ShapePredicate).getCPtr($csinput)"
%typemap(csout, excode=SWIGEXCODE) vorna::ModelSimplifier_Simplifier CreatePipeline {
    ModelSimplifier_Simplifier pipeline = new ModelSimplifier_Simplifier($imcall, true);$excode
    pipeline.swigToolRefs.Add(swigPredicateRef);
    return pipeline;
}
#elif defined(SWIGJAVA)
%typemap(javacode) vorna::ModelSimplifier_Simplifier %{
  java.util.List<Object> swigToolRefs = new java.util.ArrayList<Object>();
%}
%typemap(javain, pre="    swigToolRefs.add($javainput);")
    const std::shared_ptr< vorna::ModelSimplifier_SimplifierTool >& tool
    "$typemap(jstype, vorna::ModelSimplifier_SimplifierTool).getCPtr($javainput)"
%typemap(check) const std::shared_ptr< vorna::ModelSimplifier_SimplifierTool >& tool %{
    if (!*$1) {
        SWIG_JavaThrowException(jenv, SWIG_JavaNullPointerException,
            "std::shared_ptr< vorna::ModelSimplifier_SimplifierTool > const & is null");
        return $null;
    }
%}
%typemap(javaout) vorna::ModelSimplifier_Simplifier& AddTool {
    $jnicall;
    return this;
  }
%typemap(javacode) vorna::ModelSimplifier_SimplifierBuilder %{
  Object swigPredicateRef;
%}
%typemap(javain, pre="    swigPredicateRef = $javainput;")
    std::shared_ptr< vorna::ModelSimplifier_ShapePredicate > predicate
    "$typemap(jstype, vorna::ModelSimplifier_ShapePredicate).getCPtr($javainput)"
%typemap(javaout) vorna::ModelSimplifier_Simplifier CreatePipeline {
    ModelSimplifier_Simplifier pipeline = new ModelSimplifier_Simplifier($jnicall, true);
    pipeline.swigToolRefs.add(swigPredicateRef);
    return pipeline;
  }
#endif

namespace vorna {
class ModelSimplifier_ShapePredicate;
}

// The order of the director classes gives the order of the Java upcall methods:
// tool base, hole removal, internal faces, mesh simplifier tool, predicate, small bodies.
%include "ModelSimplifier/ModelSimplifier_SimplifierTool.hxx"
%include "ModelSimplifier/ModelSimplifier_HoleRemoverTool.hxx"
%include "ModelSimplifier/ModelSimplifier_InternalFacesRemoverTool.hxx"
%include "ModelSimplifier/ModelSimplifier_MeshSimplifierParameters.hxx"
%include "ModelSimplifier/ModelSimplifier_MeshSimplifier.hxx"
%extend vorna::ModelSimplifier_MeshSimplifier {
    vorna::ModelData_PolyRepresentation Perform(const vorna::ModelData_PolyRepresentation& representation) const
    {
        return $self->Perform(representation);
    }
}
%include "ModelSimplifier/ModelSimplifier_MeshSimplifierTool.hxx"
%include "ModelSimplifier/ModelSimplifier_ShapePredicate.hxx"
%include "ModelSimplifier/ModelSimplifier_SmallBodiesRemoverTool.hxx"
%include "ModelSimplifier/ModelSimplifier_Simplifier.hxx"
%include "ModelSimplifier/ModelSimplifier_SimplifierBuilder.hxx"

%include "ModelProjector/ModelProjector_BodyNameFormer.hxx"
%include "ModelProjector/ModelProjector_ProjectorParameters.hxx"
%include "ModelProjector/ModelProjector_ProjectedModel.hxx"
%include "ModelProjector/ModelProjector_Projector.hxx"
