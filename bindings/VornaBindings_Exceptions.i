// Exception translation at the boundary, shared by every module of the bindings: an
// exception raised by a native operation (the standard library's, the geometry
// kernel's Standard_Failure, or a failed managed override) never crosses into managed
// code; it becomes a pending managed exception with the same message and the entry
// point returns 0/null.
%{
#include <Standard_Failure.hxx>
#include <new>
#include <stdexcept>
#include "VornaBindings_Support.hxx"
%}

#ifndef VORNA_DIRECTOR_CATCH
#define VORNA_DIRECTOR_CATCH
#endif

#if defined(SWIGCSHARP)
%exception {
    try {
        $action
    }
    VORNA_DIRECTOR_CATCH
    catch (const vorna::bindings::NullReturnException& e) {
        SWIG_CSharpSetPendingExceptionArgument(SWIG_CSharpArgumentNullException, e.what(), 0);
        return $null;
    }
    catch (const std::invalid_argument& e) {
        SWIG_CSharpSetPendingExceptionArgument(SWIG_CSharpArgumentException, e.what(), 0);
        return $null;
    }
    catch (const std::out_of_range& e) {
        SWIG_CSharpSetPendingExceptionArgument(SWIG_CSharpArgumentOutOfRangeException, e.what(), 0);
        return $null;
    }
    catch (const std::bad_alloc& e) {
        SWIG_CSharpSetPendingException(SWIG_CSharpOutOfMemoryException, e.what());
        return $null;
    }
    catch (const std::exception& e) {
        SWIG_CSharpSetPendingException(SWIG_CSharpApplicationException, e.what());
        return $null;
    }
    catch (const Standard_Failure& e) {
        SWIG_CSharpSetPendingException(SWIG_CSharpApplicationException, e.GetMessageString());
        return $null;
    }
    catch (...) {
        SWIG_CSharpSetPendingException(SWIG_CSharpApplicationException, "unknown native exception");
        return $null;
    }
}
#elif defined(SWIGJAVA)
%exception {
    try {
        $action
    }
    VORNA_DIRECTOR_CATCH
    catch (const vorna::bindings::NullReturnException& e) {
        SWIG_JavaThrowException(jenv, SWIG_JavaNullPointerException, e.what());
        return $null;
    }
    catch (const std::invalid_argument& e) {
        SWIG_JavaThrowException(jenv, SWIG_JavaIllegalArgumentException, e.what());
        return $null;
    }
    catch (const std::out_of_range& e) {
        SWIG_JavaThrowException(jenv, SWIG_JavaIndexOutOfBoundsException, e.what());
        return $null;
    }
    catch (const std::bad_alloc& e) {
        SWIG_JavaThrowException(jenv, SWIG_JavaOutOfMemoryError, e.what());
        return $null;
    }
    catch (const std::exception& e) {
        SWIG_JavaThrowException(jenv, SWIG_JavaRuntimeException, e.what());
        return $null;
    }
    catch (const Standard_Failure& e) {
        SWIG_JavaThrowException(jenv, SWIG_JavaRuntimeException, e.GetMessageString());
        return $null;
    }
    catch (...) {
        SWIG_JavaThrowException(jenv, SWIG_JavaUnknownError, "unknown native exception");
        return $null;
    }
}
#endif

// A reference argument that must not be null: reported with the given message.
#if defined(SWIGCSHARP)
%define VORNA_NULL_CHECKED_REF(TYPE, MESSAGE)
%typemap(in, canthrow=1) TYPE %{
    $1 = ($1_ltype)$input;
    if (!$1) {
        SWIG_CSharpSetPendingExceptionArgument(SWIG_CSharpArgumentNullException, MESSAGE, 0);
        return $null;
    }
%}
%enddef
#elif defined(SWIGJAVA)
%define VORNA_NULL_CHECKED_REF(TYPE, MESSAGE)
%typemap(in) TYPE %{
    $1 = *($&1_ltype)&$input;
    if (!$1) {
        SWIG_JavaThrowException(jenv, SWIG_JavaNullPointerException, MESSAGE);
        return $null;
    }
%}
%enddef
#endif

// A reference argument of a nullable core handle: null stands for a default-constructed
// (null) object of the type.
#if defined(SWIGCSHARP)
%define VORNA_NULLABLE_REF(TYPE, VALUE_TYPE)
%typemap(in) TYPE (VALUE_TYPE theDefault) %{
    $1 = $input ? ($1_ltype)$input : &theDefault;
%}
%enddef
#elif defined(SWIGJAVA)
%define VORNA_NULLABLE_REF(TYPE, VALUE_TYPE)
%typemap(in) TYPE (VALUE_TYPE theDefault) %{
    $1 = *($&1_ltype)&$input;
    if (!$1) {
        $1 = &theDefault;
    }
%}
%enddef
#endif

// A result of a nullable core handle: null when the value is null, otherwise a new copy
// owned by the caller.
#if defined(SWIGCSHARP)
%define VORNA_NULLABLE_RESULT_REF(TYPE, VALUE_TYPE)
%typemap(out) TYPE %{ $result = $1->IsNull() ? 0 : new VALUE_TYPE(*$1); %}
%typemap(csout, excode=SWIGEXCODE) TYPE {
    global::System.IntPtr cPtr = $imcall;$excode
    return (cPtr == global::System.IntPtr.Zero) ? null : new $csclassname(cPtr, true);
}
%enddef
#elif defined(SWIGJAVA)
%define VORNA_NULLABLE_RESULT_REF(TYPE, VALUE_TYPE)
%typemap(out) TYPE %{ *(VALUE_TYPE**)&$result = $1->IsNull() ? 0 : new VALUE_TYPE(*$1); %}
%typemap(javaout) TYPE {
    long cPtr = $jnicall;
    return (cPtr == 0) ? null : new $javaclassname(cPtr, true);
}
%enddef
#endif

#if defined(SWIGCSHARP)
%define VORNA_NULLABLE_RESULT_VALUE(VALUE_TYPE)
%typemap(out) VALUE_TYPE %{ $result = $1.IsNull() ? 0 : new VALUE_TYPE($1); %}
%typemap(csout, excode=SWIGEXCODE) VALUE_TYPE {
    global::System.IntPtr cPtr = $imcall;$excode
    return (cPtr == global::System.IntPtr.Zero) ? null : new $csclassname(cPtr, true);
}
%enddef
#elif defined(SWIGJAVA)
%define VORNA_NULLABLE_RESULT_VALUE(VALUE_TYPE)
%typemap(out) VALUE_TYPE %{ *(VALUE_TYPE**)&$result = $1.IsNull() ? 0 : new VALUE_TYPE($1); %}
%typemap(javaout) VALUE_TYPE {
    long cPtr = $jnicall;
    return (cPtr == 0) ? null : new $javaclassname(cPtr, true);
}
%enddef
#endif

// Calls on a released object: after Dispose() (C#) or delete() (Java) a proxy passes a
// null handle for itself. Every member call checks its object before using it and
// raises the runtime's exception for a released object, naming the managed class:
// ObjectDisposedException in C#, IllegalStateException in Java. The typemap matches the
// object argument of every member function, const or not, so no method is missed.
#if defined(SWIGCSHARP)
%typemap(check, canthrow=1) SWIGTYPE *self %{
    if (!$1) {
        VornaBindings_SetPendingDisposed("$typemap(cstype, $1_basetype)");
        return $null;
    }
%}
#elif defined(SWIGJAVA)
%typemap(check) SWIGTYPE *self %{
    if (!$1) {
        SWIG_JavaThrowException(jenv, SWIG_JavaIllegalStateException,
            "$typemap(jstype, $1_basetype): the object has been deleted (delete() was called)");
        return $null;
    }
%}
#endif

// The C# side of that check, once in each module that binds classes (VORNA_DISPOSED_CHECK
// after the module's %module line): ObjectDisposedException is not among the runtime's
// exception callbacks, so the module registers one more, SWIGRegisterDisposedCallback_<module>,
// from its PINVOKE class before any other call (as the runtime's own callbacks are).
#if defined(SWIGCSHARP)
%define VORNA_DISPOSED_CHECK(MODULE)
%{
typedef void (SWIGSTDCALL* VornaBindings_DisposedCallback)(const char*);
static VornaBindings_DisposedCallback theDisposedCallback = 0;

// Records an ObjectDisposedException for the class on the calling thread; raised when
// the entry point returns. Before registration it falls back to InvalidOperationException.
static void VornaBindings_SetPendingDisposed(const char* className)
{
    if (theDisposedCallback) {
        theDisposedCallback(className);
    } else {
        SWIG_CSharpSetPendingException(SWIG_CSharpInvalidOperationException, className);
    }
}

#ifdef __cplusplus
extern "C"
#endif
SWIGEXPORT void SWIGSTDCALL SWIGRegisterDisposedCallback_##MODULE(VornaBindings_DisposedCallback callback)
{
    theDisposedCallback = callback;
}
%}
%pragma(csharp) imclasscode=%{
  public delegate void DisposedDelegate(string className);
  [global::System.Runtime.InteropServices.DllImport("$dllimport", EntryPoint="SWIGRegisterDisposedCallback_" + #MODULE)]
  public static extern void SWIGRegisterDisposedCallback(DisposedDelegate callback);

  internal class DisposedHelper {
    static DisposedDelegate disposedDelegate = new DisposedDelegate(SetPendingDisposed);
    static void SetPendingDisposed(string className) {
      SWIGPendingException.Set(new global::System.ObjectDisposedException(className));
    }
    static DisposedHelper() {
      SWIGRegisterDisposedCallback(disposedDelegate);
    }
  }
  internal static readonly DisposedHelper disposedHelper = new DisposedHelper();
%}
%enddef
#else
%define VORNA_DISPOSED_CHECK(MODULE)
%enddef
#endif
