// Recognition of blend faces (fillets and other narrow faces that smooth the meeting of
// larger faces) in a closed shell.
#ifndef VORNA_MODELSIMPLIFIERIMPL_BLENDRECOGNITION_HXX
#define VORNA_MODELSIMPLIFIERIMPL_BLENDRECOGNITION_HXX

#include "ModelSimplifierImpl_RecognizerFaceMap.hxx"

#include <AlgoTopo/AlgoTopo_EdgeFaceIncidenceMap.hxx>

#include <Bnd_Box.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

struct BlendFaceRecord
{
    TopoDS_Face Face;
    double UMin = 0.0, UMax = 0.0, VMin = 0.0, VMax = 0.0;
    // Set when the face is a partial turn of a circular section.
    bool Arc1 = false;
    bool Arc2 = false;
    double Radius1 = 0.0;
    double Radius2 = 0.0;
    Bnd_Box Box;
    double Diagonal = 0.0;
    bool Blend = false;
};

// Built on one closed shell; the constructor runs the whole pass: every face gets a
// record with its radii, arc flags and blend flag.
class ApproximateRecognitionContext
{
public:
    explicit ApproximateRecognitionContext(const TopoDS_Shape& shell);

    // The records in the shell's explorer order.
    const ModelSimplifierImpl_RecognizerFaceMap<BlendFaceRecord>& Records() const { return myRecords; }
    // The face's record; a face of no record reads as a default (non-blend) record.
    const BlendFaceRecord& Record(const TopoDS_Shape& face) const;
    bool IsBlend(const TopoDS_Shape& face) const { return Record(face).Blend; }
    const AlgoTopo_EdgeFaceIncidenceMap& Incidence() const { return myIncidence; }
    bool IsSmoothEdge(const TopoDS_Shape& edge) const { return mySmoothEdges.Contains(edge); }

    // The radii and arc flags of an elementary surface over the record's u range (`uSpan`
    // overrides that range for a surface recognised in place of the face's own).
    void SurfaceRadii(const Handle(Geom_Surface)& surface, BlendFaceRecord& record, double uSpan) const;

private:
    void RecognizeFaces(const TopoDS_Shape& shell);

    ModelSimplifierImpl_RecognizerFaceMap<BlendFaceRecord> myRecords;
    AlgoTopo_EdgeFaceIncidenceMap myIncidence;
    TopTools_MapOfShape mySmoothEdges;
    double myCylinderArcLimit = 5.0 * M_PI / 8.0;
};

// Whether the curve is close to a circular arc (within `tolerance` at seven samples), with
// its radius and angular span. A curve that is a point is circular with radius 0 and span 0.
bool EstimateCurveRadius(const Handle(Geom_Curve)& curve, double tolerance, double& radius, double& span);

// Whether three isolines of the surface (at a, the middle and b; u isolines when `uIso`)
// are arcs of less than half a turn; the largest radius is reported either way.
bool EstimateIsolineRadius(const Handle(Geom_Surface)& surface, double a, double b, double tolerance, bool uIso,
                           double& radius);

// The angular span of the face around the axis of a cylinder or cone: 2 pi minus the
// largest gap between the angles of dense samples of the face's boundary.
double AngularSpanAroundAxis(const TopoDS_Face& face, const gp_Ax3& position);

} // namespace internal
} // namespace vorna

#endif
