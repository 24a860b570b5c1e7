// Attribute transfer from a source B-rep representation to a rebuilt one.
#include "ModelSimplifierImpl_SubshapeAttributes.hxx"

#include <ModelData/ModelData_BRepRepresentationImpl.hxx>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>

#include <stdexcept>

namespace vorna {
namespace internal {

namespace {

void CheckRepresentations(const ModelData_BRepRepresentation& source, const ModelData_BRepRepresentation& target)
{
    if (source.IsNull() || target.IsNull()) {
        throw std::invalid_argument("CopyShapeAttributes: null B-rep representation");
    }
}

void CopyRecord(const ModelData_BRepRepresentationImpl::Subshape& record, ModelData_BRepRepresentation& target,
                const ModelData_Shape& targetShape)
{
    if (!record.Name().IsEmpty()) {
        target.SetName(targetShape, record.Name());
    }
    if (!record.Appearance().IsNull()) {
        target.SetAppearance(targetShape, record.Appearance());
    }
    if (!record.PropertyTable().IsNull()) {
        target.SetPropertyTable(targetShape, record.PropertyTable());
    }
    if (const auto* pmi = record.PMIData()) {
        for (const auto& item : *pmi) {
            target.AddPMIData(targetShape, ModelData_PMIData(item));
        }
    }
}

} // namespace

void CopyShapeAttributes(const ModelData_BRepRepresentation& source, const ModelData_Shape& sourceShape,
                         ModelData_BRepRepresentation& target, const ModelData_Shape& targetShape)
{
    CheckRepresentations(source, target);
    if (const auto* record = source.Impl<ModelData_BRepRepresentationImpl>()->FindSubshape(sourceShape)) {
        CopyRecord(*record, target, targetShape);
    }
}

void CopySubshapeAttributes(const ModelData_BRepRepresentation& source, const ModelData_Shape& sourceShape,
                            ModelData_BRepRepresentation& target, const ModelData_Shape& targetShape,
                            ModelData_ShapeType firstKind)
{
    CopyShapeAttributes(source, sourceShape, target, targetShape);
    if (firstKind > ModelData_ST_Vertex || sourceShape.IsNull() || targetShape.IsNull()) {
        return;
    }
    TopTools_IndexedMapOfShape survivors;
    TopExp::MapShapes(targetShape.ToOCC(), survivors);

    // The explorer yields a shared subshape once per use (an edge of a closed shell
    // twice, a box corner six times): copy each distinct one once, or its PMI list
    // would be appended again at every repeat. The shape's own record already went
    // onto the target shape; when both are the same shape it must not go there twice.
    TopTools_MapOfShape done;
    if (sourceShape.IsSame(targetShape)) {
        done.Add(sourceShape.ToOCC());
    }
    const auto* sourceImpl = source.Impl<ModelData_BRepRepresentationImpl>();
    for (int kind = firstKind; kind <= ModelData_ST_Vertex; ++kind) {
        for (ModelData_Shape::Iterator it(sourceShape, static_cast<ModelData_ShapeType>(kind)); it.HasNext();) {
            const ModelData_Shape sub = it.Next();
            if (!survivors.Contains(sub.ToOCC()) || !done.Add(sub.ToOCC())) {
                continue;
            }
            if (const auto* record = sourceImpl->FindSubshape(sub)) {
                CopyRecord(*record, target, sub);
            }
        }
    }
}

} // namespace internal
} // namespace vorna
