#!/bin/sh
# Draws Zelvo's pictures with ImageMagick: the program's picture, the tiles' normal and pressed
# pictures, the About picture and the icon in the hicolor sizes. Run from anywhere; it writes
# into the folder it lives in. The results are kept in the repository, so building does not
# need ImageMagick.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pictures="$here/pictures"
icons="$here/icons/hicolor"
sans_bold=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
mkdir -p "$pictures"

tile_blue='rgb(0,109,170)'
paper='rgb(255,255,255)'
edge='rgb(20,40,90)'
cut='rgb(220,40,30)'

# A sheet of paper with a folded corner: sheet X Y W H
sheet() {
    x=$1 y=$2 w=$3 h=$4
    fold=$(( w / 4 ))
    printf "polygon %d,%d %d,%d %d,%d %d,%d %d,%d " \
        "$x" "$y" $((x + w - fold)) "$y" $((x + w)) $((y + fold)) $((x + w)) $((y + h)) "$x" $((y + h))
}

# --- Split tile (48 x 29): a whole sheet with a dashed cut line; pressed: the sheet cut apart.
convert -size 48x29 "xc:$tile_blue" -stroke "$edge" -strokewidth 1 -fill "$paper" \
    -draw "$(sheet 14 2 20 25)" \
    -stroke "$cut" -strokewidth 1 -fill none -draw "stroke-dasharray 2 2 line 8,15 40,15" \
    -stroke "$cut" -strokewidth 1 -fill none -draw "circle 4,11 6,11" -draw "circle 4,19 6,19" \
    -stroke white -draw "line 6,12 13,16" -draw "line 6,18 13,14" \
    "PNG32:$pictures/split.png"
convert -size 48x29 "xc:$tile_blue" -stroke "$edge" -strokewidth 1 -fill "$paper" \
    -draw "polygon 14,1 29,1 34,6 34,12 14,12" \
    -draw "polygon 14,17 34,17 34,28 14,28" \
    -stroke "$cut" -fill none -draw "line 10,14 38,14" \
    -stroke "$cut" -strokewidth 1 -fill none -draw "circle 4,10 6,10" -draw "circle 4,18 6,18" \
    -stroke white -draw "line 6,11 13,14" -draw "line 6,17 13,14" \
    "PNG32:$pictures/split-pressed.png"

# --- Join tile (42 x 29): two pieces apart with arrows; pressed: the pieces joined.
convert -size 42x29 "xc:$tile_blue" -stroke "$edge" -strokewidth 1 -fill "$paper" \
    -draw "polygon 4,3 15,3 18,6 18,26 4,26" \
    -draw "rectangle 24,3 38,26" \
    -stroke none -fill 'rgb(255,220,0)' \
    -draw "polygon 19,12 23,14 19,17" -draw "polygon 23,12 19,14 23,17" \
    "PNG32:$pictures/join.png"
convert -size 42x29 "xc:$tile_blue" -stroke "$edge" -strokewidth 1 -fill "$paper" \
    -draw "polygon 7,3 28,3 34,9 34,26 7,26" \
    -stroke 'rgb(255,220,0)' -fill none -draw "line 20,5 20,24" \
    "PNG32:$pictures/join-pressed.png"

# --- Program picture (114 x 132, transparent): a sheet cut into three numbered parts, each
# part a little apart from the one before, and a pair of scissors at the cuts.
convert -size 114x132 xc:none -stroke "$edge" -strokewidth 2 -fill "$paper" \
    -draw "polygon 18,8 70,8 88,26 88,46 18,46" \
    -draw "rectangle 24,54 94,88" \
    -draw "rectangle 30,96 100,126" \
    -stroke none -fill 'rgb(150,170,210)' \
    -draw "rectangle 26,18 66,21" -draw "rectangle 26,28 78,31" -draw "rectangle 26,36 78,39" \
    -draw "rectangle 32,62 86,65" -draw "rectangle 32,70 86,73" -draw "rectangle 32,78 70,81" \
    -draw "rectangle 38,104 92,107" -draw "rectangle 38,112 80,115" \
    -fill "$cut" -font "$sans_bold" -pointsize 12 \
    -draw "text 64,44 '.0'" -draw "text 70,86 '.1'" -draw "text 76,124 '.2'" \
    -stroke "$cut" -strokewidth 1 -fill none \
    -draw "stroke-dasharray 3 2 line 4,50 110,50" -draw "stroke-dasharray 3 2 line 4,92 110,92" \
    -stroke "$edge" -strokewidth 2 -fill 'rgb(255,140,0)' \
    -draw "circle 8,44 11,44" -draw "circle 8,56 11,56" \
    -stroke "$edge" -strokewidth 1 -fill 'rgb(200,200,210)' \
    -draw "polygon 11,46 26,50 11,52" -draw "polygon 11,54 26,50 11,48" \
    "PNG32:$pictures/program.png"

# --- About picture (257 x 144): the maker's card, with a black band left for the e-mail label.
convert -size 257x144 gradient:'rgb(255,230,0)-rgb(255,96,0)' \
    -fill 'rgb(0,70,120)' -draw "rectangle 0,0 256,34" \
    -fill white -font "$sans_bold" -pointsize 22 -draw "text 12,26 'Morvane'" \
    -fill 'rgb(255,220,0)' -pointsize 12 -draw "text 150,24 'presenta'" \
    -fill 'rgb(0,50,100)' -pointsize 40 -draw "text 14,86 'Zelvo'" \
    -fill 'rgb(0,50,100)' -pointsize 14 -draw "text 136,84 'v3.1'" \
    -fill 'rgb(60,30,0)' -pointsize 11 -draw "text 14,106 'Cortar y pegar archivos'" \
    -fill black -draw "rectangle 78,113 252,137" \
    "PNG32:$pictures/about.png"

# --- Icon: a rounded tile in the window's gradient with a sheet cut in two. The scalable icon,
# icons/hicolor/scalable/apps/zelvo.svg, is written by hand with the same shapes: change both.
convert -size 256x256 xc:none \
    \( -size 232x232 gradient:'rgb(255,255,0)-rgb(255,104,0)' \
       \( -size 232x232 xc:none -fill white -draw "roundrectangle 0,0 231,231 40,40" \) \
       -compose DstIn -composite \) -geometry +12+12 -compose Over -composite \
    -stroke "$edge" -strokewidth 8 -fill "$paper" \
    -draw "polygon 64,36 160,36 196,72 196,116 64,116" \
    -draw "rectangle 64,144 196,222" \
    -stroke "$cut" -strokewidth 8 -fill none -draw "stroke-dasharray 16 10 line 32,130 224,130" \
    "PNG32:$pictures/icon-256.png"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}/apps"
    convert "$pictures/icon-256.png" -resize "${size}x${size}" "PNG32:$icons/${size}x${size}/apps/zelvo.png"
done
rm "$pictures/icon-256.png"
