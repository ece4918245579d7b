/*
 * Turns a FileError into the Spanish text shown to the user: a sentence chosen by the action, with
 * the path in brackets, then the system's reason when errno is set. A full disk or an exceeded
 * quota while writing or closing gets its own opening sentence instead. SystemReason looks errno
 * up in a fixed table and falls back to the C library's strerror for any value the table lacks.
 */
#include "engine/file_error.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace zelvo {

namespace {

// A full device and an exceeded quota both count as a full disk, so either one switches text() to
// the disk-full sentence.
bool isDiskFull(int number) { return number == ENOSPC || number == EDQUOT; }

std::string sentence(FileError::Action action, const std::string& path) {
    const std::string name = "[" + path + "]";
    switch (action) {
    case FileError::Action::open: return "No se puede abrir el archivo " + name;
    case FileError::Action::notRegular:
        return "El archivo " + name + " no es un archivo normal (es un enlace, una carpeta, un dispositivo o una tuberia); no lo leo";
    case FileError::Action::create: return "No se puede crear el archivo " + name;
    case FileError::Action::replace: return "No se puede reemplazar el archivo " + name;
    case FileError::Action::read: return "No se puede leer el archivo " + name;
    case FileError::Action::shortened: return "El archivo " + name + " se acorto durante la lectura";
    case FileError::Action::write: return "No se puede escribir el archivo " + name;
    case FileError::Action::close: return "No se puede cerrar el archivo " + name;
    case FileError::Action::remove: return "No se puede borrar el archivo " + name;
    case FileError::Action::lock: return "No se puede bloquear la carpeta " + name;
    }
    // Reached only for a value outside the enum's listed cases; the bracketed path alone is
    // returned.
    return name;
}

}  // namespace

std::string SystemReason(int number) {
    // The errors a file splitter meets; anything rarer keeps the C library's own wording.
    static const std::pair<int, const char*> kReasons[] = {
        {ENOSPC, "No queda espacio en el dispositivo"},
        {EDQUOT, "Se ha excedido la cuota de disco"},
        {EACCES, "Permiso denegado"},
        {EPERM, "Operación no permitida"},
        {ENOENT, "No existe el archivo o el directorio"},
        {EROFS, "Sistema de archivos de solo lectura"},
        {EIO, "Error de entrada/salida"},
        {EISDIR, "Es un directorio"},
        {ENOTDIR, "No es un directorio"},
        {ENAMETOOLONG, "Nombre de archivo demasiado largo"},
        {ELOOP, "Demasiados niveles de enlaces simbólicos"},
        {EMFILE, "Demasiados archivos abiertos"},
        {ENFILE, "Demasiados archivos abiertos en el sistema"},
        {EFBIG, "Archivo demasiado grande"},
        {EEXIST, "El archivo ya existe"},
        {EBUSY, "Dispositivo o recurso ocupado"},
        {ETXTBSY, "Archivo de texto ocupado"},
        {EWOULDBLOCK, "Recurso no disponible temporalmente"},
        {ENXIO, "No existe el dispositivo o la dirección"},
        {ENODEV, "No existe el dispositivo"},
        {EINVAL, "Argumento no válido"},
        {EXDEV, "Enlace entre dispositivos no válido"},
    };
    // A linear search in table order; the first entry whose value equals number gives the reason.
    for (const auto& [value, reason] : kReasons)
        if (value == number) return reason;
    return std::strerror(number);
}

std::string FileError::text() const {
    // Example: a write to x.3 failing with ENOSPC gives the disk-full sentence and then ": No
    // queda espacio en el dispositivo"; the same errno on a read keeps the ordinary read sentence.
    std::string text = isDiskFull(number) && (action == Action::write || action == Action::close)
                           ? "Disco lleno! No se pudo escribir el archivo [" + path + "]"
                           : sentence(action, path);
    // With number 0, as for shortened or notRegular, neither colon nor reason is added.
    if (number != 0) text += ": " + SystemReason(number);
    return text;
}

}  // namespace zelvo
