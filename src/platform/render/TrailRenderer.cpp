/*
 * Tints the held mesh into a vertex buffer and submits it as one indexed draw.
 */
#include "render/TrailRenderer.h"

#include "render/RenderContext.h"

namespace core {

void TrailRenderer::Draw(RenderContext& context) {
    // An index count such as 7 drops the whole mesh, not just the incomplete triangle.
    if (mesh.Empty() || mesh.indices.size() % 3 != 0 || color.a <= 0) return;
    // The member buffer keeps its capacity, so later frames allocate only when the mesh outgrows
    // it.
    scratch.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        scratch[i].position = mesh.vertices[i];
        scratch[i].color = {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
        scratch[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
    }
    const Texture* texture = picture.IsEmpty() ? nullptr : context.TextureOf(picture);
    context.DrawGeometry(texture, scratch, mesh.indices, blend);
}

} // namespace core
