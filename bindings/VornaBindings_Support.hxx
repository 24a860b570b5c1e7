// Native support shared by the C# and Java bindings: the exceptions that stop an
// operation when a managed override fails, and small helpers for the managed side.
#ifndef VORNA_BINDINGS_SUPPORT_HXX
#define VORNA_BINDINGS_SUPPORT_HXX

#include <ModelData/ModelData_Model.hxx>

#include <stdexcept>
#include <string>

namespace vorna {
namespace bindings {

// A managed override returned null where a model was expected. Raised out of the
// upcall so the native operation stops; the entry point turns it into the managed
// null-reference exception with the same message.
class NullReturnException : public std::runtime_error
{
public:
    explicit NullReturnException(const std::string& message) : std::runtime_error(message) {}
};

// A C# override threw. The managed exception object is held by a GC handle (an opaque
// pointer) that the entry point hands back to the managed side, which raises it again
// on the calling thread, so the caller sees the same exception type and message even
// when the upcall ran on another thread.
class ManagedUpcallException : public std::runtime_error
{
public:
    explicit ManagedUpcallException(void* handle)
        : std::runtime_error("a managed override threw an exception"), myHandle(handle)
    {
    }
    void* ManagedHandle() const { return myHandle; }

private:
    void* myHandle;
};

// A Java exception is pending (a pure method without override, a collected upcall
// object): the operation stops here and the entry point returns with it pending.
class JavaPendingException : public std::runtime_error
{
public:
    JavaPendingException() : std::runtime_error("a Java exception is pending") {}
};

// The managed exception of the last failed C# upcall on this thread (a GC handle), or null.
inline void*& PendingUpcallException()
{
    static thread_local void* thePending = nullptr;
    return thePending;
}

// Called right after a C# upcall returns: raises ManagedUpcallException when the
// managed side recorded a failure during it.
inline void RaiseIfUpcallFailed()
{
    void*& pending = PendingUpcallException();
    if (pending) {
        void* handle = pending;
        pending = nullptr;
        throw ManagedUpcallException(handle);
    }
}

} // namespace bindings
} // namespace vorna

#endif
