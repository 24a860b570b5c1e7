// Scene-graph elements, the model and the visitor walk.
#include "ModelData_SceneGraphImpl.hxx"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace vorna {

using internal::CheckedImpl;
using internal::ModelData_AssemblyImpl;
using internal::ModelData_InstanceImpl;
using internal::ModelData_ModelImpl;
using internal::ModelData_PartImpl;
using internal::ModelData_SceneGraphElementImpl;

namespace {

// Builds a graph of parts, assemblies and instances under a model, and walks it with a visitor. An
// assembly lists instances and an instance places one part or assembly, so an element can be used
// in many places without being copied. Handles share implementation objects, and a change through
// one shows in the others. The two methods that add links call Reaches first to keep the graph
// free of cycles, which the recursive walk needs in order to end. The kind tag on each element
// steers the casts, the search and the walk.
ModelData_SceneGraphElementImpl* ElementImpl(const ModelData_SceneGraphElement& e)
{
    return CheckedImpl<ModelData_SceneGraphElementImpl>(e, "ModelData_SceneGraphElement");
}

// A null element has no kind, so IsPart, IsAssembly and IsInstance return false for it instead of
// failing.
bool HasKind(const ModelData_SceneGraphElement& e, ModelData_SceneGraphElementImpl::Kind kind)
{
    return !e.IsNull() && e.Impl<ModelData_SceneGraphElementImpl>()->ElementKind == kind;
}

// Whether `target` is `from` or lies below it (through instance references and
// assembly instances). Each element is looked at once, with an explicit stack, so
// shared sub-assemblies cost their size once and deep graphs do not use up the call
// stack. Used to refuse the link that would close a cycle.
bool Reaches(const ModelData_SceneGraphElement& from, const ModelData_SceneGraphElementImpl* target)
{
    // Raw pointers are enough: the search changes nothing, and the handles inside the graph keep
    // everything below `from` alive meanwhile.
    std::vector<const ModelData_SceneGraphElementImpl*> pending;
    std::unordered_set<const ModelData_SceneGraphElementImpl*> seen;
    if (!from.IsNull()) {
        pending.push_back(from.Impl<ModelData_SceneGraphElementImpl>());
    }
    while (!pending.empty()) {
        const ModelData_SceneGraphElementImpl* element = pending.back();
        pending.pop_back();
        // Tested as soon as an element is taken off the stack, so `from` itself counts as reaching
        // the target.
        if (element == target) {
            return true;
        }
        // The insertion fails for an element already expanded. A sub-assembly placed 100 times is
        // thus pushed 100 times but searched once.
        if (!seen.insert(element).second) {
            continue;
        }
        // The kind tag is what makes the static_cast below valid. An instance without a reference
        // ends its branch, and so does a part.
        if (element->ElementKind == ModelData_SceneGraphElementImpl::Kind::Instance) {
            const auto& reference = static_cast<const ModelData_InstanceImpl*>(element)->Reference;
            if (!reference.IsNull()) {
                pending.push_back(reference.Impl<ModelData_SceneGraphElementImpl>());
            }
        } else if (element->ElementKind == ModelData_SceneGraphElementImpl::Kind::Assembly) {
            // The listed instances need no null test, since AddInstance refuses null ones.
            for (const ModelData_Instance& instance : static_cast<const ModelData_AssemblyImpl*>(element)->Instances) {
                pending.push_back(instance.Impl<ModelData_SceneGraphElementImpl>());
            }
        }
    }
    return false;
}

} // namespace

// --- element ---------------------------------------------------------------

bool ModelData_SceneGraphElement::IsPart() const
{
    return HasKind(*this, ModelData_SceneGraphElementImpl::Kind::Part);
}
bool ModelData_SceneGraphElement::IsAssembly() const
{
    return HasKind(*this, ModelData_SceneGraphElementImpl::Kind::Assembly);
}
bool ModelData_SceneGraphElement::IsInstance() const
{
    return HasKind(*this, ModelData_SceneGraphElementImpl::Kind::Instance);
}

const Base_UTF16String& ModelData_SceneGraphElement::Name() const
{
    return ElementImpl(*this)->Name;
}
void ModelData_SceneGraphElement::SetName(const Base_UTF16String& name)
{
    ElementImpl(*this)->Name = name;
}

ModelData_Appearance ModelData_SceneGraphElement::Appearance() const
{
    return ElementImpl(*this)->Appearance;
}
void ModelData_SceneGraphElement::SetAppearance(const ModelData_Appearance& appearance)
{
    ElementImpl(*this)->Appearance = appearance;
}

ModelData_PropertyTable ModelData_SceneGraphElement::Properties() const
{
    return ElementImpl(*this)->Properties;
}

// The first table is taken over as it is; a second one leads to a new table with the entries of
// both. A null table changes nothing.
void ModelData_SceneGraphElement::AddProperties(const ModelData_PropertyTable& table)
{
    auto* impl = ElementImpl(*this);
    // Without the second test, adding the table already held would pass its entries through Add
    // twice.
    if (table.IsNull() || impl->Properties == table) {
        return;
    }
    if (impl->Properties.IsNull()) {
        impl->Properties = table;
        return;
    }
    // Combine into a new table so that neither shared table changes.
    ModelData_PropertyTable combined;
    // The existing entries are added before the new ones, so that is the order in which Add sees
    // any repeated name.
    const ModelData_PropertyTable current = impl->Properties;
    for (const ModelData_PropertyTable* source : {&current, &table}) {
        for (const auto& entry : source->Entries()) {
            // get_if gives null when the value is not a double. The value must then be a string,
            // or std::get would throw std::bad_variant_access.
            if (const double* number = std::get_if<double>(&entry.Data)) {
                combined.Add(entry.Name, *number);
            } else {
                combined.Add(entry.Name, std::get<Base_UTF16String>(entry.Data));
            }
        }
    }
    // Assigned only once complete, so an exception while combining leaves the element with its old
    // table.
    impl->Properties = combined;
}

// Adding a layer again has no effect, and the list keeps the order in which layers were first
// added. A model's own layer list is not updated from here.
void ModelData_SceneGraphElement::AddToLayer(const ModelData_Layer& layer)
{
    if (layer.IsNull()) {
        throw std::invalid_argument("ModelData_SceneGraphElement::AddToLayer: null layer");
    }
    auto& layers = ElementImpl(*this)->Layers;
    if (std::find(layers.begin(), layers.end(), layer) == layers.end()) {
        layers.push_back(layer);
    }
}

const std::vector<ModelData_Layer>& ModelData_SceneGraphElement::Layers() const
{
    return ElementImpl(*this)->Layers;
}

// --- part ------------------------------------------------------------------

ModelData_Part::ModelData_Part() : ModelData_SceneGraphElement(std::make_shared<ModelData_PartImpl>()) {}
ModelData_Part::ModelData_Part(const Base_UTF16String& name) : ModelData_Part()
{
    SetName(name);
}

// The part shares the implementation object of `element`. Null elements and other kinds give a
// null part, so callers can test the result instead of the kind.
ModelData_Part ModelData_Part::Cast(const ModelData_SceneGraphElement& element)
{
    ModelData_Part part(nullptr);
    if (element.IsPart()) {
        part.myImpl = element.ImplHandle();
    }
    return part;
}

namespace {
// Maps one level of detail to its position in the Poly array. A mask that combines levels, such as
// fine and medium together, matches no case and throws, because a representation is stored in one
// slot.
int LodSlot(unsigned int lod)
{
    switch (lod) {
    case ModelData_RM_FineLOD: return 0;
    case ModelData_RM_MediumLOD: return 1;
    case ModelData_RM_CoarseLOD: return 2;
    default:
        throw std::invalid_argument(
            "ModelData_Part::AddRepresentation: the level of detail must be one of fine, medium or coarse");
    }
}
} // namespace

// Replaces any earlier boundary representation; a null one leaves the part without.
void ModelData_Part::AddRepresentation(const ModelData_BRepRepresentation& rep)
{
    CheckedImpl<ModelData_PartImpl>(*this, "ModelData_Part")->BRep = rep;
}

// Each level has one slot, so a second call with the same level replaces the first. An unsupported
// level throws with nothing stored.
void ModelData_Part::AddRepresentation(const ModelData_PolyRepresentation& rep, ModelData_RepresentationMask lod)
{
    CheckedImpl<ModelData_PartImpl>(*this, "ModelData_Part")->Poly[LodSlot(lod)] = rep;
}

ModelData_BRepRepresentation ModelData_Part::BRepRepresentation() const
{
    return CheckedImpl<ModelData_PartImpl>(*this, "ModelData_Part")->BRep;
}

// Returns the finest representation among the levels in `mask`. If medium and coarse are asked for
// and only coarse is stored, the empty medium slot is passed over and coarse is returned. When
// none fits, the result is null.
ModelData_PolyRepresentation ModelData_Part::PolyRepresentation(unsigned int mask) const
{
    const auto* impl = CheckedImpl<ModelData_PartImpl>(*this, "ModelData_Part");
    // Runs from fine to coarse, which sets the preference, and must keep the order of LodSlot,
    // since `i` also selects the slot.
    const unsigned int bits[3] = {ModelData_RM_FineLOD, ModelData_RM_MediumLOD, ModelData_RM_CoarseLOD};
    for (int i = 0; i < 3; ++i) {
        if ((mask & bits[i]) && !impl->Poly[i].IsNull()) {
            return impl->Poly[i];
        }
    }
    return nullptr;
}

// Looks at stored handles only: a representation that is present but empty still counts.
bool ModelData_Part::HasRepresentations() const
{
    const auto* impl = CheckedImpl<ModelData_PartImpl>(*this, "ModelData_Part");
    return !impl->BRep.IsNull() || !impl->Poly[0].IsNull() || !impl->Poly[1].IsNull() || !impl->Poly[2].IsNull();
}

// --- instance --------------------------------------------------------------

ModelData_Instance::ModelData_Instance() : ModelData_SceneGraphElement(std::make_shared<ModelData_InstanceImpl>()) {}
ModelData_Instance::ModelData_Instance(const Base_UTF16String& name) : ModelData_Instance()
{
    SetName(name);
}

// Goes through the setters so that the reference gets the same checks as a later change. A null
// reference is accepted and gives an instance that places nothing yet.
ModelData_Instance::ModelData_Instance(const ModelData_SceneGraphElement& reference,
                                       const ModelData_Transformation& trsf, const Base_UTF16String& name)
    : ModelData_Instance()
{
    SetName(name);
    SetTransformation(trsf);
    SetReference(reference);
}

// Gives a null instance for a null element or another kind, otherwise a second handle to the same
// instance.
ModelData_Instance ModelData_Instance::Cast(const ModelData_SceneGraphElement& element)
{
    ModelData_Instance instance(nullptr);
    if (element.IsInstance()) {
        instance.myImpl = element.ImplHandle();
    }
    return instance;
}

const ModelData_Transformation& ModelData_Instance::Transformation() const
{
    return CheckedImpl<ModelData_InstanceImpl>(*this, "ModelData_Instance")->Transformation;
}

void ModelData_Instance::SetTransformation(const ModelData_Transformation& trsf)
{
    CheckedImpl<ModelData_InstanceImpl>(*this, "ModelData_Instance")->Transformation = trsf;
}

// Null when no reference has been set.
ModelData_SceneGraphElement ModelData_Instance::Reference() const
{
    return CheckedImpl<ModelData_InstanceImpl>(*this, "ModelData_Instance")->Reference;
}

// Replaces the earlier reference, and a null one clears it. A refused reference leaves the old one
// in place.
void ModelData_Instance::SetReference(const ModelData_SceneGraphElement& reference)
{
    auto* impl = CheckedImpl<ModelData_InstanceImpl>(*this, "ModelData_Instance");
    // Instances do not chain: below an instance there is a part or an assembly, and only
    // assemblies lead to further instances.
    if (reference.IsInstance()) {
        throw std::invalid_argument("ModelData_Instance::SetReference: an instance references a part or an assembly");
    }
    // The instance below the assembly it would reference: the graph would contain itself.
    if (Reaches(reference, impl)) {
        throw std::invalid_argument(
            "ModelData_Instance::SetReference: the reference contains this instance, which would make a cycle");
    }
    impl->Reference = reference;
}

// --- assembly --------------------------------------------------------------

ModelData_Assembly::ModelData_Assembly() : ModelData_SceneGraphElement(std::make_shared<ModelData_AssemblyImpl>()) {}
ModelData_Assembly::ModelData_Assembly(const Base_UTF16String& name) : ModelData_Assembly()
{
    SetName(name);
}

ModelData_Assembly ModelData_Assembly::Cast(const ModelData_SceneGraphElement& element)
{
    ModelData_Assembly assembly(nullptr);
    if (element.IsAssembly()) {
        assembly.myImpl = element.ImplHandle();
    }
    return assembly;
}

// The handle is stored, not a copy, so a later SetReference on the instance changes what this
// assembly contains. That is why SetReference makes the same cycle check. Adding one instance
// twice is not refused.
void ModelData_Assembly::AddInstance(const ModelData_Instance& instance)
{
    auto* impl = CheckedImpl<ModelData_AssemblyImpl>(*this, "ModelData_Assembly");
    if (instance.IsNull()) {
        throw std::invalid_argument("ModelData_Assembly::AddInstance: null instance");
    }
    // Say assembly A holds an instance of B. Adding an instance of A to B is refused, because the
    // search goes from the new instance to A, to the instance in A and on to B, the target.
    if (Reaches(instance, impl)) {
        throw std::invalid_argument(
            "ModelData_Assembly::AddInstance: the instance references this assembly, which would make a cycle");
    }
    impl->Instances.push_back(instance);
}

// Creates the instance and adds it in one step. The returned handle is the stored instance, so its
// transformation or name can still be changed. If the link would close a cycle, the exception
// leaves the assembly as it was.
ModelData_Instance ModelData_Assembly::AddInstance(const ModelData_SceneGraphElement& reference,
                                                   const ModelData_Transformation& trsf, const Base_UTF16String& name)
{
    ModelData_Instance instance(reference, trsf, name);
    AddInstance(instance);
    return instance;
}

std::size_t ModelData_Assembly::NumberOfInstances() const
{
    return Instances().size();
}

// This is the live list; AddInstance may reallocate it and invalidate iterators held by a caller.
const std::vector<ModelData_Instance>& ModelData_Assembly::Instances() const
{
    return CheckedImpl<ModelData_AssemblyImpl>(*this, "ModelData_Assembly")->Instances;
}

// --- model -----------------------------------------------------------------

ModelData_Model::ModelData_Model(const Base_UTF16String& name)
    : ModelData_BaseObject(std::make_shared<ModelData_ModelImpl>())
{
    // Impl is used without the check made elsewhere, because the object was created just above.
    Impl<ModelData_ModelImpl>()->Name = name;
}

const Base_UTF16String& ModelData_Model::Name() const
{
    return CheckedImpl<ModelData_ModelImpl>(*this, "ModelData_Model")->Name;
}
void ModelData_Model::SetName(const Base_UTF16String& name)
{
    CheckedImpl<ModelData_ModelImpl>(*this, "ModelData_Model")->Name = name;
}

// Any kind of element can be a root. Repeats are not filtered, so a root added twice is walked
// twice.
void ModelData_Model::AddRoot(const ModelData_SceneGraphElement& element)
{
    auto* impl = CheckedImpl<ModelData_ModelImpl>(*this, "ModelData_Model");
    if (element.IsNull()) {
        throw std::invalid_argument("ModelData_Model::AddRoot: null element");
    }
    impl->Roots.push_back(element);
}

const std::vector<ModelData_SceneGraphElement>& ModelData_Model::Roots() const
{
    return CheckedImpl<ModelData_ModelImpl>(*this, "ModelData_Model")->Roots;
}

// Keeps each layer once, in order of first addition. Layers given to elements do not arrive here
// by themselves and must be added separately.
void ModelData_Model::AddLayer(const ModelData_Layer& layer)
{
    auto& layers = CheckedImpl<ModelData_ModelImpl>(*this, "ModelData_Model")->Layers;
    if (layer.IsNull()) {
        throw std::invalid_argument("ModelData_Model::AddLayer: null layer");
    }
    if (std::find(layers.begin(), layers.end(), layer) == layers.end()) {
        layers.push_back(layer);
    }
}

const std::vector<ModelData_Layer>& ModelData_Model::Layers() const
{
    return CheckedImpl<ModelData_ModelImpl>(*this, "ModelData_Model")->Layers;
}

// A model has one drawing, and a new one takes the place of the old.
void ModelData_Model::SetDrawing(const ModelData_Drawing& drawing)
{
    CheckedImpl<ModelData_ModelImpl>(*this, "ModelData_Model")->Drawing = drawing;
}

ModelData_Drawing ModelData_Model::Drawing() const
{
    return CheckedImpl<ModelData_ModelImpl>(*this, "ModelData_Model")->Drawing;
}

// The recursion ends: AddInstance and SetReference refuse every link that would close a
// cycle, so the depth is bounded by the longest chain of nested assemblies.
void ModelData_AcceptElement(const ModelData_SceneGraphElement& element, ModelData_Model::ElementVisitor& visitor)
{
    // Parts are leaves and get one Visit call, with no enter and leave pair. A null element
    // matches none of the branches and is passed over.
    if (element.IsPart()) {
        visitor.Visit(ModelData_Part::Cast(element));
    } else if (element.IsInstance()) {
        const ModelData_Instance instance = ModelData_Instance::Cast(element);
        // Returning false from VisitEnter skips everything below the instance.
        if (visitor.VisitEnter(instance)) {
            // Hold the reference while it is visited: a visitor may reset the instance.
            const ModelData_SceneGraphElement reference = instance.Reference();
            if (!reference.IsNull()) {
                ModelData_AcceptElement(reference, visitor);
            }
        }
        // Called even when VisitEnter returned false, so enter and leave calls stay paired and a
        // visitor can keep a stack of transformations.
        visitor.VisitLeave(instance);
    } else if (element.IsAssembly()) {
        const ModelData_Assembly assembly = ModelData_Assembly::Cast(element);
        if (visitor.VisitEnter(assembly)) {
            // A copy of the list, so that a visitor adding instances does not invalidate the walk.
            // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
            const std::vector<ModelData_Instance> instances = assembly.Instances();
            for (const auto& instance : instances) {
                // No record of visited elements is kept: a part in an assembly that is placed
                // twice is visited twice, once under each placement.
                ModelData_AcceptElement(instance, visitor);
            }
        }
        visitor.VisitLeave(assembly);
    }
}

// Walks the roots depth first, in the order they were added.
void ModelData_Model::Accept(ElementVisitor& visitor) const
{
    // A copy, so a visitor may add roots during the walk; those are not visited until the next
    // call.
    const std::vector<ModelData_SceneGraphElement> roots = Roots();
    for (const auto& root : roots) {
        ModelData_AcceptElement(root, visitor);
    }
}

} // namespace vorna
