// The reference for the window's memory figure: a bare SDL program that loads a list of
// pictures with SDL_image into textures of the same renderer the app's window uses (accelerated,
// render targets, vsync, linear sampling) and draws every one of them each frame for a given time.
// Nothing else: no sound, fonts, engine or app. Prints its peak resident memory at the end.
// Usage: bare_sdl LIST SECONDS [ASSETS_DIR]   (LIST: one picture path a line, relative to ASSETS_DIR)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LIST SECONDS [ASSETS_DIR]\n", argv[0]);
        return 2;
    }
    const std::string root = argc > 3 ? std::string(argv[3]) + "/" : "";
    std::vector<std::string> paths;
    std::ifstream list(argv[1]);
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) paths.push_back(root + line);
    const double seconds = std::atof(argv[2]);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1,
                                               SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                                   SDL_RENDERER_PRESENTVSYNC)
                          : nullptr;
    if (!r) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r, &info);

    std::vector<SDL_Texture*> textures;
    size_t pixelBytes = 0;
    for (const std::string& p : paths) {
        SDL_Surface* s = IMG_Load(p.c_str());
        if (!s) {
            std::fprintf(stderr, "cannot load %s: %s\n", p.c_str(), IMG_GetError());
            continue;
        }
        if (SDL_Texture* t = SDL_CreateTextureFromSurface(r, s)) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            textures.push_back(t);
            pixelBytes += size_t(s->w) * size_t(s->h) * 4;
        }
        SDL_FreeSurface(s);
    }

    // Every picture drawn every frame, each into a cell of a grid, as the app draws its screen.
    const Uint64 start = SDL_GetTicks64();
    const int n = int(textures.size()), cols = 12;
    int frames = 0;
    bool quit = false;
    while (!quit && SDL_GetTicks64() - start < Uint64(seconds * 1000)) {
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (e.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < n; ++i) {
            SDL_Rect cell{(i % cols) * 1024 / cols, (i / cols) * 64, 1024 / cols, 64};
            SDL_RenderCopy(r, textures[size_t(i)], nullptr, &cell);
        }
        SDL_RenderPresent(r);
        ++frames;
    }

    long rssPeak = 0, anon = 0, file = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            std::sscanf(line, "VmHWM: %ld", &rssPeak);
            std::sscanf(line, "RssAnon: %ld", &anon);
            std::sscanf(line, "RssFile: %ld", &file);
        }
        std::fclose(f);
    }
    std::printf("bare_sdl: renderer %s, %d pictures (%.1f MB of pixels), %d frames; peak RSS %.1f MB; "
                "now anonymous %.1f MB, file-backed %.1f MB\n",
                info.name, n, pixelBytes / 1048576.0, frames, rssPeak / 1024.0, anon / 1024.0, file / 1024.0);

    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
