// The page's way into the calculators: the same runs as at a console, with
// the browser in place of the console's reads and writes.
#include "advanced.h"
#include "basic.h"
#include "iobuf.h"
#include "platform.h"
#include "texts.h"

#include <emscripten.h>

#include <memory>

namespace {

// The page shows what is written and hands over the lines typed; an empty
// answer is the end of input. See page.js.
EM_JS(void, page_write, (int fd, const void *data, size_t size), {
    Module.pageWrite(fd, HEAPU8.slice(data, data + size));
});

EM_ASYNC_JS(size_t, page_read, (void *buffer, size_t size), {
    const bytes = await Module.pageRead(size);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

}  // namespace

ptrdiff_t platform_read(int, void *buffer, size_t size)
{
    return static_cast<ptrdiff_t>(page_read(buffer, size));
}

bool platform_write(int fd, const void *buffer, size_t size)
{
    page_write(fd, buffer, size);
    return true;
}

// The page's input is a pipe: what was read is not read again.
void platform_seek_back(int, size_t) {}

bool platform_is_terminal(int)
{
    return false;
}

// One expression typed into the page, with nothing after it: the end of
// input ends it as '#' would. The output goes to the page as stream 1.
extern "C" EMSCRIPTEN_KEEPALIVE int web_basic(const unsigned char *input, size_t size)
{
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    auto in = std::make_unique<reader>();
    auto out = std::make_unique<writer>();
    reader_init_memory(in.get(), input, size);
    writer_init_fd(out.get(), 1);
    int status = basic_run(in.get(), out.get(), &texts);
    return output_finish(out.get(), status, &texts);
}

// A whole session, as on a pipe: it waits for each line the page hands over
// and ends at the end of input.
extern "C" EMSCRIPTEN_KEEPALIVE int web_advanced()
{
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    auto in = std::make_unique<reader>();
    auto out = std::make_unique<writer>();
    writer_init_fd(out.get(), 1);
    reader_init_fd(in.get(), 0, out.get());
    int status = advanced_run(in.get(), out.get(), &texts);
    return output_finish(out.get(), status, &texts);
}
