// Polyline sets.
#include "ModelData_PolyShapeImpl.hxx"
#include "ModelData_SceneGraphImpl.hxx"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace vorna {

namespace {

using internal::ModelData_PolyLineSetImpl;

// Stores polylines back to back in one index array, with Starts marking where each begins and a
// final entry closing the last. AddPolyLine extends the coordinates, the indices and Starts in
// step. Readers turn a polyline and a position into a slot of that array, and the index found
// there leads to the point.
ModelData_PolyLineSetImpl* LineImpl(const ModelData_BaseObject& set)
{
    return internal::CheckedImpl<ModelData_PolyLineSetImpl>(set, "ModelData_PolyLineSet");
}

// The position in the index array of vertex `i` of a polyline, checked.
std::size_t Slot(const ModelData_PolyLineSetImpl& impl, std::size_t polyLine, std::size_t i)
{
    // The first test guards the read of Starts[polyLine + 1] in the second. With Starts 0, 3, 5,
    // vertex 1 of polyline 1 is at 3 + 1 = 4, and vertex 2 is refused because the length is 2.
    if (polyLine + 1 >= impl.Starts.size() || i >= impl.Starts[polyLine + 1] - impl.Starts[polyLine]) {
        throw std::out_of_range("ModelData_PolyLineSet: polyline " + std::to_string(polyLine) + " vertex " +
                                std::to_string(i) + " out of range");
    }
    return impl.Starts[polyLine] + i;
}

} // namespace

ModelData_PolyLineSet::ModelData_PolyLineSet() : ModelData_PolyVertexSet(std::make_shared<ModelData_PolyLineSetImpl>())
{
}

int ModelData_PolyLineSet::GetTypeId()
{
    return ModelData_PSTI_PolyLineSet;
}

// Shares the implementation object on success; a null shape or another type gives a null set.
ModelData_PolyLineSet ModelData_PolyLineSet::Cast(const ModelData_PolyShape& shape)
{
    ModelData_PolyLineSet set(nullptr);
    if (!shape.IsNull() && shape.TypeId() == GetTypeId()) {
        set.myImpl = shape.ImplHandle();
    }
    return set;
}

// Copies the points as new vertices without looking for equal ones, so polylines that meet in a
// point each store it. A closed line has to repeat its first point at the end.
void ModelData_PolyLineSet::AddPolyLine(const ModelData_Point* points, std::size_t count)
{
    ModelData_PolyLineSetImpl* impl = LineImpl(*this);
    if (count < 2 || !points) {
        throw std::invalid_argument("ModelData_PolyLineSet::AddPolyLine: a polyline needs two points or more");
    }
    const std::size_t base = impl->Coordinates.size();
    // Vertex indices are stored as int, so the total must fit in one.
    if (base + count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("ModelData_PolyLineSet::AddPolyLine: too many vertices");
    }
    impl->Coordinates.insert(impl->Coordinates.end(), points, points + count);
    for (std::size_t i = 0; i < count; ++i) {
        impl->Indices.push_back(static_cast<int>(base + i));
    }
    // The end of this polyline is also the start of the next. Adding 3 points and then 2 takes
    // Starts from 0 to 0, 3 and then to 0, 3, 5.
    impl->Starts.push_back(impl->Indices.size());
}

std::size_t ModelData_PolyLineSet::NumberOfPolyLines() const
{
    // Starts holds one entry even in an empty set, so the subtraction does not wrap.
    return LineImpl(*this)->Starts.size() - 1;
}

std::size_t ModelData_PolyLineSet::NumberOfPolyLineVertices(std::size_t polyLine) const
{
    const ModelData_PolyLineSetImpl* impl = LineImpl(*this);
    if (polyLine + 1 >= impl->Starts.size()) {
        throw std::out_of_range("ModelData_PolyLineSet: polyline " + std::to_string(polyLine) + " out of range");
    }
    return impl->Starts[polyLine + 1] - impl->Starts[polyLine];
}

int ModelData_PolyLineSet::PolyLineVertexIndex(std::size_t polyLine, std::size_t i) const
{
    const ModelData_PolyLineSetImpl* impl = LineImpl(*this);
    return impl->Indices[Slot(*impl, polyLine, i)];
}

// The reference points into the coordinate array, which a later AddPolyLine may reallocate.
const ModelData_Point& ModelData_PolyLineSet::PolyLineVertex(std::size_t polyLine, std::size_t i) const
{
    const ModelData_PolyLineSetImpl* impl = LineImpl(*this);
    return impl->Coordinates[impl->Indices[Slot(*impl, polyLine, i)]];
}

} // namespace vorna
