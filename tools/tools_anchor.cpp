// Keeps the level-tools library non-empty while its parts are being added.
namespace carpool::tools {
int ToolsAnchor() { return 0; }
}  // namespace carpool::tools
