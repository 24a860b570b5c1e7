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
