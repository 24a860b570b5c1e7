// The sample-models check every corpus test relies on: it finds the folder only where the
// models are, so a build without them skips its corpus tests rather than failing them or
// reading an unrelated folder.
#include "VornaTestFixtures.hxx"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace vorna;

namespace {

struct ModelsDirCase
{
    const char* Name;
    std::string Layout; // "none", "file", "empty folder", "folder without readme", "models"
    bool Found;
};

std::filesystem::path MakeLayout(const std::filesystem::path& where, const std::string& layout)
{
    if (layout == "file") {
        std::ofstream(where.string()) << "not a folder\n";
    } else if (layout == "empty folder") {
        std::filesystem::create_directories(where);
    } else if (layout == "folder without readme") {
        std::filesystem::create_directories(where);
        std::ofstream((where / "solid.brep").string()) << "\n";
    } else if (layout == "models") {
        std::filesystem::create_directories(where);
        std::ofstream((where / "README.md").string()) << "# models\n";
    }
    return where;
}

} // namespace

TEST(TestSupportModelsDir, FindsTheFolderOnlyWhereTheModelsAre)
{
    // One folder per process: other builds on the machine may run this test at the same time.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vorna_models_dir_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const std::vector<ModelsDirCase> cases = {
        {"missing folder", "none", false},          {"a file in the folder's place", "file", false},
        {"an empty folder", "empty folder", false}, {"a folder of other files", "folder without readme", false},
        {"the models folder", "models", true},
    };
    for (const ModelsDirCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = MakeLayout(root / c.Name, c.Layout).string();
        EXPECT_EQ(test::ModelsDirAt(dir), c.Found ? dir : std::string());
    }
    EXPECT_EQ(test::ModelsDirAt(""), std::string());
    std::filesystem::remove_all(root);
    // The message names the folder looked in, so a skipped run says where to put the models.
    EXPECT_NE(test::ModelsAbsentMessage().find(VORNA_MODELS_DIR), std::string::npos);
}
