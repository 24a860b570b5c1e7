# Run after SWIG on a C# output folder: the explicit base-call entry points of the
# renamed director classes keep the class's own name, without the C# suffix
# (PerformSwigExplicitModelSimplifier_HoleRemoverTool, not ..._HoleRemoverTool_csharp).
# On a Java wrapper: a director that leaves a Java exception pending (a pure method
# without override, a collected upcall object) stops the native operation at once
# instead of going on calling into the virtual machine with the exception pending.
# Arguments: -DWRAPPER=<generated .cxx> [-DSOURCES_DIR=<generated .cs folder>]
if(NOT SOURCES_DIR)
  file(READ "${WRAPPER}" text)
  string(REGEX REPLACE
    "(SWIG_JavaThrowException\\(jenv, SWIG_Java(DirectorPureVirtual|NullPointerException), \"(null upcall object in|Attempted to invoke pure virtual method) [^\"]*\"\\);)"
    "\\1 throw vorna::bindings::JavaPendingException();" fixed "${text}")
  # The teardown's disconnect upcall checks for an exception, as JNI requires; one raised
  # there cannot travel out of a destructor and is cleared.
  string(REPLACE "jenv->CallVoidMethod(jobj, disconn_meth);"
                 "jenv->CallVoidMethod(jobj, disconn_meth); if (jenv->ExceptionCheck()) jenv->ExceptionClear();"
                 fixed "${fixed}")
  # Reading the class name and message of a Java exception thrown by an override: each
  # call is checked, as JNI requires (an exception of getName/getMessage is cleared).
  string(REPLACE "jmsg = (jstring)jenv->CallObjectMethod(throwable, getMessageMethodID);"
                 "jmsg = (jstring)jenv->CallObjectMethod(throwable, getMessageMethodID); if (jenv->ExceptionCheck()) { jenv->ExceptionClear(); jmsg = 0; }"
                 fixed "${fixed}")
  string(REPLACE "jstring jstr_classname = (jstring)(jenv->CallObjectMethod(throwclz, getNameMethodID));"
                 "jstring jstr_classname = (jstring)(jenv->CallObjectMethod(throwclz, getNameMethodID)); if (jenv->ExceptionCheck()) { jenv->ExceptionClear(); jstr_classname = 0; }"
                 fixed "${fixed}")
  file(WRITE "${WRAPPER}" "${fixed}")
  return()
endif()
file(GLOB files "${SOURCES_DIR}/*.cs")
list(APPEND files "${WRAPPER}")
foreach(file ${files})
  file(READ "${file}" text)
  string(REGEX REPLACE "PerformSwigExplicit(ModelSimplifier_[A-Za-z]+)_csharp" "PerformSwigExplicit\\1" fixed "${text}")
  if(NOT fixed STREQUAL text)
    file(WRITE "${file}" "${fixed}")
  endif()
endforeach()
