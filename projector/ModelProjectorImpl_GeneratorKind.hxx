// The kinds of projection generator, as the generator choice reports them.
#ifndef VORNA_MODELPROJECTORIMPL_GENERATORKIND_HXX
#define VORNA_MODELPROJECTORIMPL_GENERATORKIND_HXX

namespace vorna {
namespace internal {

enum class ModelProjectorImpl_GeneratorKind : int
{
    None = 0, // the model holds neither a B-rep nor a triangle mesh
    BRep = 1, // the exact B-rep generator
    Poly = 3  // the mesh generator
};

} // namespace internal
} // namespace vorna

#endif
