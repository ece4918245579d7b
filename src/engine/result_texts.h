// Result texts shared by more than one engine function.
#pragma once

namespace zelvo {

inline constexpr const char* kGood = "good";
inline constexpr const char* kCancelledText = "Operación cancelada por el usuario....";
inline constexpr const char* kCorruptText = "El archivo [*.0], esta corrupto..";
inline constexpr const char* kCrcMismatchText =
    "El CRC del archivo origen con el creado, NO coinciden!\r\n\r\n"
    "Alguna de las partes debe estar dañada o faltan partes..";

}  // namespace zelvo
