// A surface: a shared handle to an OCCT Geom surface. ModelData_Plane is its planar kind.
#ifndef VORNA_MODELDATA_SURFACE_HXX
#define VORNA_MODELDATA_SURFACE_HXX

#include <Geom_Surface.hxx>

namespace vorna {

class ModelData_Surface
{
public:
    // A null surface.
    ModelData_Surface() = default;

    bool IsNull() const { return mySurface.IsNull(); }

    // The wrapped surface (a null handle for a null surface); copies share it.
    const Handle(Geom_Surface)& Surface() const { return mySurface; }
    operator Handle(Geom_Surface)() const { return mySurface; }

protected:
    explicit ModelData_Surface(const Handle(Geom_Surface)& surface) : mySurface(surface) {}

    Handle(Geom_Surface) mySurface;
};

} // namespace vorna

#endif
