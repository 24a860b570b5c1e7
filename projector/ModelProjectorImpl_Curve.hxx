// Base of the curves the exact B-rep generator may draw: outline pieces, edge pieces
// and section edges.
#ifndef VORNA_MODELPROJECTORIMPL_CURVE_HXX
#define VORNA_MODELPROJECTORIMPL_CURVE_HXX

#include <Base/Base_Allocator.hxx>

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Standard_Transient.hxx>

#include <atomic>
#include <cstdint>

namespace vorna {
namespace internal {

// A reference-counted curve object (OCCT handle, atomic count) drawn from the kit's
// allocator. It knows its projected 2D curve in the plane's (u, v), its 3D curve, the
// tolerance that the hidden-line test uses, and its visibility state. The state only
// ever goes from visible to hidden (MarkHidden), from any thread.
class ModelProjectorImpl_Curve : public Standard_Transient
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    enum StateType : std::int32_t
    {
        Visible = 0,
        Hidden = 1
    };

    ModelProjectorImpl_Curve() = default;
    ModelProjectorImpl_Curve(const Handle(Geom2d_Curve)& curve2d, const Handle(Geom_Curve)& curve3d, double tolerance)
        : myCurve2d(curve2d), myCurve3d(curve3d), myTolerance(tolerance)
    {
    }

    // A copy shares the 2D and 3D geometry and takes the current state.
    ModelProjectorImpl_Curve(const ModelProjectorImpl_Curve& other)
        : Standard_Transient(other), myCurve2d(other.myCurve2d), myCurve3d(other.myCurve3d),
          myTolerance(other.myTolerance), myState(other.myState.load(std::memory_order_relaxed))
    {
    }
    ModelProjectorImpl_Curve& operator=(const ModelProjectorImpl_Curve&) = delete;

    // Null when the projection failed or was too short to draw.
    const Handle(Geom2d_Curve)& Curve2d() const { return myCurve2d; }
    void SetCurve2d(const Handle(Geom2d_Curve)& curve) { myCurve2d = curve; }

    // The 3D curve of this piece, trimmed to its range; the 2D curve shares its
    // parametrisation unless the 2D conversion replaced it.
    const Handle(Geom_Curve)& Curve3d() const { return myCurve3d; }
    void SetCurve3d(const Handle(Geom_Curve)& curve) { myCurve3d = curve; }

    double Tolerance() const { return myTolerance; }
    void SetTolerance(double tolerance) { myTolerance = tolerance; }

    StateType State() const { return static_cast<StateType>(myState.load(std::memory_order_relaxed)); }
    bool IsHidden() const { return State() == Hidden; }
    // Sets the state to hidden; safe under concurrent calls.
    void MarkHidden() { myState.exchange(Hidden, std::memory_order_relaxed); }
    // A new piece cut out of a judged one starts visible, before it is judged itself.
    void ResetState() { myState.store(Visible, std::memory_order_relaxed); }

    DEFINE_STANDARD_RTTI_INLINE(ModelProjectorImpl_Curve, Standard_Transient)

private:
    Handle(Geom2d_Curve) myCurve2d;
    Handle(Geom_Curve) myCurve3d;
    double myTolerance = 0.0;
    std::atomic<std::int32_t> myState{Visible};
};

// A new handle holding a copy of `curve` (of its own kind) whose 2D curve is `curve2d`.
template <typename CurveType>
Handle(CurveType) ModelProjectorImpl_CopyWithCurve2d(const Handle(CurveType)& curve,
                                                     const Handle(Geom2d_Curve)& curve2d)
{
    Handle(CurveType) copy = new CurveType(*curve);
    copy->SetCurve2d(curve2d);
    return copy;
}

} // namespace internal
} // namespace vorna

#endif
