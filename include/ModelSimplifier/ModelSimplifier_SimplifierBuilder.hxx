// Assembles the preset simplification pipeline from a level and a feature size.
#ifndef VORNA_MODELSIMPLIFIER_SIMPLIFIERBUILDER_HXX
#define VORNA_MODELSIMPLIFIER_SIMPLIFIERBUILDER_HXX

#include <ModelSimplifier/ModelSimplifier_ShapePredicate.hxx>
#include <ModelSimplifier/ModelSimplifier_Simplifier.hxx>

#include <cstdint>
#include <memory>

namespace vorna {

namespace internal {
class ModelSimplifierImpl_SimplifierBuilder;
}

// CreatePipeline returns a new pipeline of newly created tools, in this order:
//   small bodies, mesh simplification, [solid splitter], small bodies, holes,
//   internal faces, small bodies
// where the three small-bodies places are one tool object, and the solid splitter is
// included only while the core setting Base_Settings::PipelineIncludesSolidSplitter
// (id 7100, off by default) is on; the setting is read at every call. Internal-faces
// removal runs with PreserveSharing off; small-bodies removal is visual-quality aware.
// The builder's predicate, when set, is given as one shared object to the internal-faces,
// hole and small-bodies tools; the splitter and the mesh tool take none.
//
// Level (interference checks and the splitter's options):
//   1 (default)  the splitter's interference check off (hole removal keeps its own: no
//                cap may cut through a bar of the same solid)
//   2            as 1, and the splitter's complex-hole sewing and Boolean operations off
//   0, other     every tool at its defaults
// FeatureSize (thresholds, as fractions of each tool's reference size):
//   1 (default)  holes: extent 0.02, volume 0.01, diagonal 0.05; small bodies: threshold
//                0.5, visual quality 0.01; internal faces: linear tolerance 0.02
//   2            holes: extent 0.05, volume 0.05, diagonal 0.1; small bodies: threshold
//                1.0, visual quality 0.1; internal faces: 0.05; mesh: degree High
//   0, other     every tool at its defaults
// Mesh-only parts pass the B-rep tools unchanged and are decimated by the mesh tool;
// parts with a B-rep come out with their rebuilt B-rep only (the first B-rep tool drops
// their poly representations). Bodies with non-finite geometry (a location, vertex,
// curve or surface holding a NaN or infinite value) pass every tool unchanged. The
// recognizer is not part of the preset pipeline.
class ModelSimplifier_SimplifierBuilder
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    enum SimplificationLevel : std::int32_t
    {
        Level_Default = 0,
        Level_Medium = 1,
        Level_High = 2
    };

    enum SimplifiedFeatureSize : std::int32_t
    {
        FeatureSize_Default = 0,
        FeatureSize_Small = 1,
        FeatureSize_Large = 2
    };

    // Level 1, FeatureSize 1, no predicate.
    ModelSimplifier_SimplifierBuilder();

    // Plain stores and reads, no validation: values outside 0 to 2 act like 0.
    SimplificationLevel Level() const;
    void SetLevel(SimplificationLevel level);
    SimplifiedFeatureSize FeatureSize() const;
    void SetFeatureSize(SimplifiedFeatureSize size);

    // An empty pointer clears the predicate.
    void SetShapePredicate(std::shared_ptr<ModelSimplifier_ShapePredicate> predicate);

    // A new pipeline of new tools; only the predicate object is shared between pipelines.
    // Throws nothing of its own: every threshold it sets is a legal value, and the
    // pipeline's Perform follows ModelSimplifier_Simplifier's rule.
    ModelSimplifier_Simplifier CreatePipeline() const;

private:
    std::shared_ptr<internal::ModelSimplifierImpl_SimplifierBuilder> myImpl;
};

} // namespace vorna

#endif
