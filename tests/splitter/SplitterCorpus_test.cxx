// The splitter over the sample B-rep models: every body that comes out is valid, and the
// bodies of each solid add up to its volume.
#include <AdvancedGeom/AdvancedGeom_SolidSplitter.hxx>

#include "SplitterTestFixtures.hxx"
#include "VornaTestFixtures.hxx"

#include <BRepCheck_Analyzer.hxx>
#include <BRepTools.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace vorna;

namespace {

// Volume by adaptive integration: the plain Gauss rule is off by 1e-5 on B-spline faces.
double PreciseVolume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, 1e-9);
    return props.Mass();
}

TEST(SplitterCorpus, BodiesAreValidAndKeepTheVolume)
{
    VORNA_SKIP_WITHOUT_MODELS();
    const std::string dir = test::ModelsDir();
    for (const char* name : {"Ball.brep", "CrankArm.brep", "Pump_Nut.brep", "Pump_TopCover.brep", "bottle.brep",
                             "fuse.brep", "hammer.brep", "solid.brep", "MODERN_Table_1.brep"}) {
        TopoDS_Shape model;
        BRep_Builder builder;
        ASSERT_TRUE(BRepTools::Read(model, (dir + "/" + name).c_str(), builder)) << name;
        AdvancedGeom_SolidSplitter splitter;
        int solid = 0;
        for (TopExp_Explorer it(model, TopAbs_SOLID); it.More(); it.Next(), ++solid) {
            const double volume = PreciseVolume(it.Current());
            const ModelData_BodyList bodies = splitter.Split(ModelData_Solid::Cast(ModelData_Shape(it.Current())));
            ASSERT_GE(bodies.Size(), 1u) << name << " solid " << solid;
            std::vector<TopoDS_Shape> shapes;
            for (const ModelData_Body& body : bodies) {
                if (!body.ToOCC().IsSame(it.Current())) {
                    EXPECT_TRUE(BRepCheck_Analyzer(body.ToOCC()).IsValid()) << name << " solid " << solid;
                    for (TopExp_Explorer shell(body.ToOCC(), TopAbs_SHELL); shell.More(); shell.Next()) {
                        EXPECT_TRUE(BRep_Tool::IsClosed(shell.Current())) << name << " solid " << solid;
                    }
                }
                shapes.push_back(body.ToOCC());
            }
            // Rebuilt primitives overlap their neighbours by the 0.001 widening: the
            // bodies fused give the input back.
            const double total = shapes.size() == 1 ? PreciseVolume(shapes.front()) : test::FusedVolume(shapes);
            // A cap may stand off the true boundary by its edges' tolerance (a cap on an
            // opening planar only within tolerance, a plate cap within its fitting error,
            // raised on the edges it shares), and a rebuilt primitive sticks out of the
            // body by its 0.001 widening.
            double tolerance = test::MaxEdgeTolerance(it.Current());
            for (const TopoDS_Shape& shape : shapes) {
                tolerance = std::max(tolerance, test::MaxEdgeTolerance(shape));
            }
            EXPECT_NEAR(total, volume, 1e-6 * std::abs(volume) + test::Area(it.Current()) * (tolerance + 0.001))
                << name << " solid " << solid << ", " << bodies.Size() << " bodies";
        }
    }
}

} // namespace
