within KVReader;
package UsersGuide "User's Guide"
  extends Modelica.Icons.Information;

  class GettingStarted "Getting started"
    extends Modelica.Icons.Information;
    annotation (Documentation(info="<html>
<h4>Installing</h4>
<p>
The package needs its two libraries in <code>Resources/Library/&lt;platform&gt;</code>
(<code>linux64</code> on Linux on x86-64 processors, <code>aarch64-linux</code> on 64-bit
ARM; <code>win64</code> on 64-bit Windows) and their headers in
<code>Resources/Include</code>.
Building the project and installing it puts them there:
</p>
<pre>
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build
cmake --install build --prefix <i>folder</i>
</pre>
<p>
<code><i>folder</i>/KVReader</code> is then the complete library. Open
<code><i>folder</i>/KVReader/package.mo</code> in the simulation tool, or add
<code><i>folder</i></code> to the <code>MODELICAPATH</code>. The package uses the Modelica
Standard Library 4.0.0.
</p>

<h4>Windows</h4>
<p>
<code>Resources/Library/win64</code> holds each reader in two forms. Tools that load external
libraries as DLLs at run time use <code>KV_JsonReader.dll</code> and <code>KV_IniReader.dll</code>
(linked through <code>KV_JsonReader.lib</code> and <code>KV_IniReader.lib</code> where the tool
links import libraries); the DLLs need nothing beyond Windows itself, no DLL of the tool.
Tools that compile the model with a GCC-compatible compiler (MinGW) and link it into one
program use <code>libKV_JsonReader.a</code> and <code>libKV_IniReader.a</code>. Both forms read
files exactly as on Linux, with file names in UTF-8. Which form a tool takes, and how the
messages find their way to the model, is told in
<a href=\"modelica://KVReader.UsersGuide.Tools\">Simulation tools</a>.
</p>
<h4>Reading parameters</h4>
<p>
A model declares the file name, one file object, and a parameter for each value:
</p>
<pre>
<b>model</b> Pump
  <b>parameter</b> String fileName = Modelica.Utilities.Files.loadResource(
    &quot;modelica://MyLibrary/Resources/Data/pump.json&quot;) &quot;Parameter file&quot;
    <b>annotation</b> (Dialog(loadSelector(filter=&quot;JSON files (*.json)&quot;,
      caption=&quot;Open JSON parameter file&quot;)));
  <b>parameter</b> KVReader.JSONFile file = KVReader.JSONFile(fileName);
  <b>parameter</b> Real speed = KVReader.JSON.getReal(file, &quot;pump.speed&quot;);
  <b>parameter</b> Integer stages = KVReader.JSON.getInteger(file, &quot;pump.stages&quot;)
    <b>annotation</b> (Evaluate=true);
  <b>parameter</b> String name = KVReader.JSON.getString(file, &quot;pump.name&quot;);
<b>end</b> Pump;
</pre>
<p>
<code>annotation(Evaluate=true)</code> makes the tool read <code>stages</code> while it
translates the model, so that it can size an array. The Modelica language lets a tool refuse to
evaluate the functions of an external object while it translates a model; for such a tool the
size is written into the model instead, as
<a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size arrays</a> shows.
</p>
<p>
An INI file works the same way with <code>KVReader.INIFile</code> and the functions of
<code>KVReader.INI</code>, which take the key and then the section:
<code>KVReader.INI.getReal(file, &quot;speed&quot;, &quot;pump&quot;)</code>.
</p>
<p>
The libraries receive the file name as a plain path; a relative path counts from the folder in
which the simulation runs, which the tool chooses. A file that belongs to a library is best
named by a <code>modelica://</code> address turned into a path with
<code>Modelica.Utilities.Files.loadResource</code>, as above; an absolute path works too.
</p>
<p>
The file is read once, when the file object is made; the values are read from memory after
that. A file changed during a simulation is seen only by the next one.
</p>
</html>"));
  end GettingStarted;

  class JSONForms "JSON forms"
    extends Modelica.Icons.Information;
    annotation (Documentation(info="<html>
<p>
<code>KVReader.JSONFile(fileName)</code> reads a file as standard JSON, the form that every
JSON tool writes (Python's <code>json.dump</code>, a spreadsheet's export, an editor's
formatter). <code>KVReader.JSONFile(fileName, KVReader.Types.JSONForm.Dialect)</code> reads a
file written for the reader's own dialect, as models made with earlier versions of the package
did. The same functions of <code>KVReader.JSON</code> read both.
</p>
<table border=\"1\" cellpadding=\"3\">
<tr><th>In the file</th><th>Standard</th><th>Dialect</th></tr>
<tr><td><code>&quot;C:\\\\data\\\\pump.csv&quot;</code></td>
  <td>C:\\data\\pump.csv: escapes are decoded</td>
  <td>both backslashes of each pair stay</td></tr>
<tr><td><code>&quot;Stra\\u00dfe&quot;</code></td><td>Stra&szlig;e</td>
  <td>the six characters <code>\\u00df</code> stay</td></tr>
<tr><td><code>&quot;speeds&quot;: [10, 20, 30]</code></td>
  <td>an array: <code>speeds[0]</code> reads 10</td><td>dropped</td></tr>
<tr><td><code>true</code>, <code>false</code>, <code>null</code></td>
  <td>values of their own, read as those words by <code>getString</code>, not numbers</td>
  <td>unquoted words after a colon are kept as text</td></tr>
<tr><td>a name given twice in one object</td><td>the last one counts</td>
  <td>the last one counts</td></tr>
<tr><td>comments: <code>#</code> and <code>//</code> to the end of the line</td>
  <td>outside strings; also <code>/* ... */</code></td><td>outside double quotes; no
  <code>/* ... */</code></td></tr>
<tr><td>text that is not JSON: a missing comma, a trailing comma, a single quote</td>
  <td>stops with <code>Error: &quot;<i>file</i>&quot; is not valid JSON: line <i>L</i>,
  column <i>C</i>: <i>reason</i></code></td><td>often dropped without a word</td></tr>
</table>
<p>
Paths on a standard file: names joined by dots as in the dialect, <code>[n]</code> for element
<i>n</i> of an array counted from 0 (<code>pump.curve[1][0]</code>), and a path that begins
with <code>/</code> is a JSON Pointer (<code>/pump/curve/1/0</code>), which also names members
whose names hold a dot or a bracket. <code>kvread</code> reads <code>.json</code> files as
standard JSON and the dialect with <code>--dialect</code>.
</p>
</html>"));
  end JSONForms;

  class JSONFiles "JSON files"
    extends Modelica.Icons.Information;
    annotation (Documentation(info="<html>
<p>
A file object made with <code>KVReader.JSONFile(fileName)</code> reads the file as standard
JSON, the form every JSON tool writes; the rules below are those of that form. A file read in
the reader's own dialect follows other rules, given at the end of this page and side by side
in <a href=\"modelica://KVReader.UsersGuide.JSONForms\">JSON forms</a>. The file below is read
in full:
</p>
<pre>
// Parameters of the test rig
{
  &quot;name&quot;: &quot;Main pump&quot;,
  &quot;pump&quot;: {
    &quot;speed&quot;: 1450.5,      # rpm
    &quot;enabled&quot;: true,
    &quot;limits&quot;: { &quot;min&quot;: -10, &quot;max&quot;: 10 },
    &quot;curve&quot;: [[0, 0.0], [1000, 1.4e-3]]
  }
}
</pre>

<h4>What is read</h4>
<ul>
<li>A value is named by its path: the names of the objects around it and its own name, joined
  by dots, such as <code>pump.limits.max</code>, with <code>[<i>n</i>]</code> for element
  <i>n</i> of an array counted from 0 (<code>pump.curve[1][0]</code> is 1000). A path that
  begins with <code>/</code> is a JSON Pointer (<code>/pump/curve/1/0</code>), which also
  reaches a name that holds a dot or a bracket. The whole path must match, exactly and with
  upper and lower case apart. A path that ends at an object or an array names no value for
  the getters of single values.</li>
<li>Strings are read with their escapes decoded: <code>\\n</code> is a line feed,
  <code>\\&quot;</code> a double quote and <code>\\u00df</code> the letter &szlig;. Braces,
  brackets, commas, <code>#</code> and <code>//</code> inside a string are text.</li>
<li>A value may be a number, a string, <code>true</code>, <code>false</code> or
  <code>null</code>. <code>&quot;gain&quot;: 2.5</code> and
  <code>&quot;gain&quot;: &quot;2.5&quot;</code> read the same. <code>true</code>,
  <code>false</code> and <code>null</code> are no numbers; <code>getString</code> gives them
  as those words, and a Boolean is read with
  <code>KVReader.JSON.getBoolean(file, &quot;pump.enabled&quot;)</code> (see
  <a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and defaults</a>).</li>
<li>Numbers are read with <code>.</code> as the decimal separator, whatever the language
  settings of the computer, and the whole value must be a number: the string
  <code>&quot;1450 rpm&quot;</code> is an error. An empty string reads as 0.</li>
<li><code>getInteger</code> reads decimal digits with an optional sign; <code>2.0</code>,
  <code>1e3</code> and <code>0x10</code> are errors. An integer above 2147483647 reads as
  2147483647 and one below -2147483648 as -2147483648, and a real number too large for a
  Real becomes infinite, all without a message.</li>
<li>Comments start with <code>#</code> or <code>//</code> outside strings and run to the end
  of the line; <code>/*</code> starts one that runs to <code>*/</code>.</li>
<li>When a name occurs twice in the same object, the later one counts.</li>
<li>Values may be written over several lines, lines may end with a line feed or with a
  carriage return and a line feed, and a UTF-8 byte-order mark at the start is skipped.
  Objects and arrays may be nested as deep as memory allows.</li>
</ul>

<h4>What stops the simulation</h4>
<ul>
<li>A text that is not JSON, such as a missing or a trailing comma, a single quote, a line
  break inside a string, an empty file or a file of comments only, stops with
  <code>Error: &quot;<i>file</i>&quot; is not valid JSON: line <i>L</i>, column <i>C</i>:
  <i>reason</i></code>; lines and columns count from 1, so they are those an editor shows.
  The file must be saved as UTF-8.</li>
<li>A string that holds the character U+0000 (<code>\\u0000</code>) is read by no getter, which
  would cut it short, and stops with <code>Error when reading element
  &quot;<i>path</i>&quot; from file &quot;<i>file</i>&quot;: the string holds a NUL character
  (\\u0000)</code>.</li>
</ul>

<h4>In the reader's dialect</h4>
<p>
A file object made with <code>KVReader.JSONFile(fileName, KVReader.Types.JSONForm.Dialect)</code>
reads the reader's own dialect, in which files written for earlier versions of the package
read as they always did. Paths are names joined by dots only, there are no
<code>[<i>n</i>]</code> indices and no JSON Pointers, and a value written without quotes,
such as <code>2.5</code>, <code>true</code> or <code>null</code>, is kept as the text it is.
Comments start with <code>#</code> or <code>//</code> outside double quotes. Beyond that the
dialect has these limits:
</p>
<ul>
<li><b>A value must stand on the same line as its colon.</b> After <code>&quot;a&quot;:</code>
  at the end of a line, the name <code>a</code> gets an empty value, which reads as 0 without
  a message, and quoted text on the next line becomes a name of its own.</li>
<li><b>Arrays hold no readable values</b> (see
  <a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and defaults</a>). The
  quoted elements of an array become names with
  empty values, so <code>[&quot;x&quot;, &quot;y&quot;]</code> cannot be read as values; the
  numbers of an array written over several lines are dropped; an array of numbers on one line,
  such as <code>[1, 2, 3]</code>, is rejected with <code>Parser error: 2</code>; objects inside
  an array have no name and cannot be reached by a path. Write a list as an object with
  numbered names instead: <code>&quot;gains&quot;: { &quot;1&quot;: 0.5, &quot;2&quot;: 0.7
  }</code>, read as <code>gains.1</code> and <code>gains.2</code>.</li>
<li>Escape sequences are not decoded: a backslash is an ordinary character, so
  <code>\\n</code> stays a backslash and an n, and every double quote starts or ends a text. A
  value cannot hold a double quote.</li>
<li>Braces and brackets act as structure also inside double quotes: names and values must not
  contain <code>{</code>, <code>}</code>, <code>[</code> or <code>]</code>.</li>
<li>A comma inside a quoted value is kept, except at its end: <code>&quot;a,&quot;</code>
  is <code>Parser error: 1</code>. A name must not contain a comma.</li>
<li>Members are separated by commas, also when each stands on a line of its own: a missing
  comma, as in <code>&quot;a&quot;: 1 &quot;b&quot;: 2</code>, is
  <code>Parser error: 4</code>.</li>
<li>At most 32 objects and arrays may be open at once; one more is <code>Parser error:
  5</code>.</li>
<li>A text without any object or array, an empty file and a file of comments only give
  <code>Cannot parse file</code>.</li>
</ul>
<p>
A closing brace too many is reported as <code>Error: stack underflow</code> on the standard
error output of the simulation. It stops nothing, but the outermost object ends there: the
members after it are dropped, and an object after it even takes the place of everything
before it. At the end of the file a surplus brace does no harm.
</p>
</html>"));
  end JSONFiles;

  class INIFiles "INI files"
    extends Modelica.Icons.Information;
    annotation (Documentation(info="<html>
<p>
The INI reader reads sections of keys and values:
</p>
<pre>
; Parameters of the test rig
title = &quot;Pump test rig; bench 2&quot;

[pump]
speed = 1450.5        ; rpm
max_flow : 0.012      # m3/s
name = &quot;Main pump&quot;
</pre>
<p>
Here <code>KVReader.INI.getReal(file, &quot;speed&quot;, &quot;pump&quot;)</code> gives
1450.5 and <code>KVReader.INI.getString(file, &quot;title&quot;)</code> gives
<code>Pump test rig; bench 2</code>.
</p>

<h4>What is read</h4>
<ul>
<li>A line <code>[<i>name</i>]</code> starts the section <i>name</i>. The name is taken
  exactly as it stands between the brackets, blanks included: <code>[ pump ]</code> is the
  section <code>&quot; pump &quot;</code>, not <code>pump</code>. Text after the closing
  bracket is ignored. A section that appears twice is one section.</li>
<li>The lines before the first header belong to the section with the empty name, which is
  what the functions read when the section is left out. A header <code>[]</code> returns to
  it.</li>
<li>An entry is <code>key = value</code> or <code>key: value</code>. When a line holds both
  characters, the first <code>=</code> separates, even after a <code>:</code>:
  <code>a:b = c</code> is the key <code>a:b</code>. Blanks around key and value are removed;
  keys and sections are compared exactly, upper and lower case apart.</li>
<li>A line whose first character that is not a blank is <code>;</code> or <code>#</code> is
  a comment. After a value, <code>;</code> or <code>#</code> starts a comment too, unless it
  stands inside double quotes: <code>x = &quot;a;b&quot; ; note</code> gives
  <code>a;b</code>.</li>
<li>A value wholly in double quotes is read without them; inside it, two double quotes
  (<code>&quot;&quot;</code>) or a backslash and a double quote (<code>\\&quot;</code>) stand
  for one double quote. A value only partly in quotes, such as <code>a &quot;q&quot; b</code>,
  is read as it is written, quotes included.</li>
<li>Numbers follow the rules of the JSON reader: <code>.</code> as the decimal separator,
  the whole value a number, an empty value 0, integers as decimal digits with an optional
  sign, cut to 2147483647 above and to -2147483648 below.</li>
<li>When a key occurs twice in a section, the later one counts.</li>
<li>Lines may be of any length and may end with a carriage return and a line feed; a UTF-8
  byte-order mark at the start of the file is skipped.</li>
</ul>

<h4>What is not read</h4>
<ul>
<li>A line that is neither a header nor an entry (no <code>=</code> or <code>:</code>) is
  skipped without a message, and so is a line that starts with <code>[</code> but has no
  <code>]</code> and no separator. A misspelt line therefore shows up only as a missing key
  when the model reads it.</li>
<li>A key is taken as written: it is not unquoted, and <code>;</code> or <code>#</code> in a
  key is part of it.</li>
<li>There is no continuation of a value on the next line and no reference to other
  entries.</li>
</ul>
</html>"));
  end INIFiles;

  class ArraysAndDefaults "Arrays, tables and defaults"
    extends Modelica.Icons.Information;
    annotation (Documentation(info="<html>
<p>
Besides single numbers and texts, a parameter file can give a model lists of values, tables,
switches that are on or off, and values that it may leave out. This page shows how each is
read.
</p>

<h4>Arrays in JSON files</h4>
<p>
A JSON array is read whole into a Modelica array, its first element into element 1:
</p>
<pre>
{
  &quot;setpoint&quot;: {
    &quot;levels&quot;: [0.2, 0.5, 0.8],
    &quot;names&quot;: [&quot;low&quot;, &quot;middle&quot;, &quot;high&quot;]
  }
}
</pre>
<pre>
  <b>parameter</b> Integer n = KVReader.JSON.getArraySize(file, &quot;setpoint.levels&quot;)
    <b>annotation</b> (Evaluate=true);
  <b>parameter</b> Real levels[n] = KVReader.JSON.getRealArray(file, &quot;setpoint.levels&quot;, n);
  <b>parameter</b> String names[n] = KVReader.JSON.getStringArray(file, &quot;setpoint.names&quot;, n);
</pre>
<p>
<a href=\"modelica://KVReader.JSON.getArraySize\">getArraySize</a> gives the number of
elements, and <a href=\"modelica://KVReader.JSON.getRealArray\">getRealArray</a>,
<a href=\"modelica://KVReader.JSON.getIntegerArray\">getIntegerArray</a>,
<a href=\"modelica://KVReader.JSON.getBooleanArray\">getBooleanArray</a> and
<a href=\"modelica://KVReader.JSON.getStringArray\">getStringArray</a> read the elements. The
getters take the number of elements as an input, since Modelica must know the size of a
function's result; an array of another length stops with <code>Error when reading array
&quot;setpoint.levels&quot; from file &quot;<i>file</i>&quot;: 3 elements, 4 expected</code>,
so a size written into the model is checked against the file as well. Each element is read as
the getter of its kind reads a single value, and stops with that getter's message. A single
element is named by its place, counted from 0 as JSON counts:
<code>KVReader.JSON.getReal(file, &quot;setpoint.levels[2]&quot;)</code> gives 0.8, which is
<code>levels[3]</code> in the model.
</p>
<p>
Arrays are read from files read as standard JSON, the default of
<a href=\"modelica://KVReader.JSONFile\">JSONFile</a>. The reader's own dialect keeps no array
elements, so on a file opened with <code>KVReader.Types.JSONForm.Dialect</code> every array
function stops with <code>Error when reading array &quot;<i>path</i>&quot; from file
&quot;<i>file</i>&quot;</code> (see <a href=\"modelica://KVReader.UsersGuide.JSONForms\">JSON
forms</a>).
</p>

<h4>Tables in JSON files</h4>
<p>
A table is an array of rows, each an array of numbers of one length. It is read into a
two-dimensional array whose rows are the file's rows, the form that the table blocks of the
Modelica Standard Library take:
</p>
<pre>
{
  &quot;pump&quot;: {
    &quot;curve&quot;: [[0, 0.0], [1000, 1.4e-3], [2000, 3.8e-3]]
  }
}
</pre>
<pre>
  <b>parameter</b> Integer curveSize[2] = KVReader.JSON.getMatrixSize(file, &quot;pump.curve&quot;)
    <b>annotation</b> (Evaluate=true);
  <b>parameter</b> Real curve[curveSize[1], curveSize[2]] =
    KVReader.JSON.getRealMatrix(file, &quot;pump.curve&quot;, curveSize[1], curveSize[2]);
  Modelica.Blocks.Tables.CombiTable1Ds pump(table=curve);
</pre>
<p>
<a href=\"modelica://KVReader.JSON.getMatrixSize\">getMatrixSize</a> gives the numbers of rows
and columns as one array, <code>{3, 2}</code> here, so that both sizes come from one parameter.
A row of another length than the first stops with <code>Error when reading array
&quot;pump.curve[1]&quot; from file &quot;<i>file</i>&quot;: 3 elements, 2 expected</code>,
which names the row as a path does, counted from 0.
<a href=\"modelica://KVReader.JSON.getRealMatrix\">getRealMatrix</a> and
<a href=\"modelica://KVReader.JSON.getIntegerMatrix\">getIntegerMatrix</a> read the table
(see <a href=\"modelica://KVReader.Examples.PumpCurveJSON\">Examples.PumpCurveJSON</a>).
Arrays nested deeper than a table are read element by element with paths such as
<code>maps[0][1][2]</code>.
</p>

<h4>Lists in INI files</h4>
<p>
An INI file has no arrays of its own: a list is the value of one key, its elements separated by
commas, or by blanks when the value holds no comma.
</p>
<pre>
[setpoint]
levels = 0.2, 0.5, 0.8
stages = 1 2 4 8
names = low, middle, high
</pre>
<p>
<code>levels</code> holds three elements and <code>stages</code> four; the blanks around an
element are dropped, so <code>0.2,0.5</code> and <code>0.2 , 0.5</code> are the same list. With
commas an element may hold blanks (<code>Pump 1, Pump 2</code> is two elements). Double quotes
group as in a single value: a comma or a blank between them separates nothing, and an element
in quotes is read without them, so <code>&quot;Pump 1, left&quot;, Pump 2</code> holds two
elements and <code>&quot;a, b&quot;</code> alone one. An empty value is a list of no elements,
and a value without a separator a list of one. An empty element, such as the middle one of
<code>1, , 3</code>, is read as an empty value is: 0 as a number, the empty text as a String.
<a href=\"modelica://KVReader.INI.getArraySize\">KVReader.INI.getArraySize</a> and the array
getters of <a href=\"modelica://KVReader.INI\">KVReader.INI</a> read lists as their JSON
counterparts read arrays, with the key and the section in place of the path:
</p>
<pre>
  <b>parameter</b> Integer n = KVReader.INI.getArraySize(file, &quot;levels&quot;, &quot;setpoint&quot;)
    <b>annotation</b> (Evaluate=true);
  <b>parameter</b> Real levels[n] = KVReader.INI.getRealArray(file, &quot;levels&quot;, n, &quot;setpoint&quot;);
</pre>
<p>
<code>kvread get</code> with <code>--array</code> shows how a list is split, one element a
line, before a model reads it.
</p>

<h4>Booleans</h4>
<p>
<a href=\"modelica://KVReader.JSON.getBoolean\">KVReader.JSON.getBoolean</a> reads the JSON
words <code>true</code> and <code>false</code>, also in a string
(<code>&quot;true&quot;</code>). <a href=\"modelica://KVReader.INI.getBoolean\">KVReader.INI.getBoolean</a>
reads the words of INI files in upper or lower case: <code>1</code>, <code>yes</code>,
<code>true</code>, <code>on</code> for <code>true</code> and <code>0</code>, <code>no</code>,
<code>false</code>, <code>off</code> for <code>false</code>. Anything else stops with
<code>Error when reading boolean value &quot;<i>value</i>&quot; from file
&quot;<i>file</i>&quot;</code>: <code>yes!</code>, <code>enabled</code>, and in JSON
<code>1</code> and <code>&quot;yes&quot;</code>. A switch that decides the structure of the
model, such as whether a component is there at all, needs <code>annotation(Evaluate=true)</code>
as a size does (see <a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size
arrays</a>).
</p>

<h4>Whether a name is there</h4>
<p>
<a href=\"modelica://KVReader.JSON.hasValue\">KVReader.JSON.hasValue</a>(file, path) is
<code>true</code> when the path names anything, a value (<code>null</code> too), an object or an
array. <a href=\"modelica://KVReader.INI.hasValue\">KVReader.INI.hasValue</a>(file, key,
section) is <code>true</code> when the section is there and holds the key, and
<a href=\"modelica://KVReader.INI.hasSection\">KVReader.INI.hasSection</a>(file, section) when
the file has the section. None of them ever stops the simulation.
</p>

<h4>Defaults</h4>
<p>
<code>getReal</code>, <code>getInteger</code>, <code>getBoolean</code> and
<code>getString</code> of both packages take a default for a parameter that a file may leave
out. Give the value as <code>default</code> and switch it on with <code>useDefault=true</code>:
</p>
<pre>
  <b>parameter</b> Real loss = KVReader.INI.getReal(file, &quot;loss&quot;, &quot;tank&quot;,
    default=1.5, useDefault=true);
  <b>parameter</b> Boolean logging = KVReader.JSON.getBoolean(file, &quot;output.logging&quot;,
    default=false, useDefault=true);
</pre>
<p>
The default is read only when the name is not in the file: in an INI file when the key is
missing from its section or the section itself is missing, in a JSON file when the path names
nothing. A value that is in the file is read as always, and one that does not convert still
stops with its message: <code>loss = 1,5</code> stops with <code>Error when reading double
value &quot;1,5&quot; from file &quot;<i>file</i>&quot;</code>, so a default never hides a typing
error in a value. A name that is there with an empty value, or <code>null</code> in JSON, is in
the file: the getter reads it as it reads any value. A misspelt <em>name</em> reads as missing,
however, so keep <code>useDefault=true</code> for parameters that are meant to be optional.
</p>
<p>
Modelica cannot tell whether an input of a function was given, so the default comes with the
switch <code>useDefault</code>: <code>default</code> alone changes nothing. Every call written
before there were defaults reads exactly as it did, and a missing name stops it with its
message (see <a href=\"modelica://KVReader.Examples.WaterHeaterINI\">Examples.WaterHeaterINI</a>).
</p>

<h4>Tables: curves and time series of any length</h4>
<p>
A characteristic curve, an efficiency map over one variable or a load profile is best read as
a table object, not as a matrix. The blocks of <a href=\"modelica://KVReader.Tables\">KVReader.Tables</a>
make the object from the file and interpolate it as <code>Modelica.Blocks.Tables.CombiTable1Ds</code>
and <code>CombiTimeTable</code> do, with the same <code>smoothness</code>,
<code>extrapolation</code>, <code>columns</code>, <code>startTime</code>, <code>shiftTime</code>,
<code>offset</code> and <code>timeScale</code>; the model never knows how many rows the file
holds, so a curve may grow or shrink between simulations with no new translation and no
<code>Evaluate=true</code>, in every tool:
</p>
<pre>
  KVReader.Tables.JSONTable1D pump(file=file, path=&quot;pump.curve&quot;);
  KVReader.Tables.INITimeTable load(file=iniFile, section=&quot;load&quot;,
    columnNames={&quot;power&quot;}, timeScale=3600);
</pre>
<p>
A table is an array of rows (<code>[[0, 1.5], [1, 2.5]]</code>, as a Modelica table matrix),
an object of columns (<code>{&quot;flow&quot;: [0, 1], &quot;head&quot;: [1.5, 2.5]}</code>, its
first member the abscissa) or an INI section whose keys each hold a list of one length, the
first key the abscissa. Columns are numbered as in the file (2 is the first after the
abscissa) or, for named columns, chosen by name with <code>columnNames</code>. A time table
may give a time twice for a step. What is no table stops when the object is made, with
<code>Error when reading table &quot;<i>path</i>&quot; from file &quot;<i>file</i>&quot;:
<i>reason</i></code>, the reason naming the row or column (<code>row 3 has 2 elements, 3
expected</code>, <code>the abscissa decreases at row 4</code>).
</p>
<p>
When to use which: a table block (or a table object and
<a href=\"modelica://KVReader.Tables.JSON.getValue\">getValue</a> in equations) for any
interpolation over a curve or over time; <a href=\"modelica://KVReader.JSON.getRealMatrix\">getRealMatrix</a>
only where the model needs the numbers themselves, say as the coefficients of a polynomial,
and then with a size known at translation (see below); arrays for a fixed number of
parameters such as the stages of a model.
</p>

<h4>Sizes</h4>
<p>
A size read from a file, and a switch that decides the structure of a model, must be known
when the model is translated: give the parameter <code>annotation(Evaluate=true)</code>, as
above. The Modelica language lets a tool refuse to evaluate the functions of an external object
while it translates a model, and such a tool cannot size an array with a value from the file.
<a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size arrays</a> shows the
portable way beside it: a largest size fixed in the model, with the file's size checked against
it by <code>assert</code> when the simulation starts, or an exact size that the getter checks.
</p>
</html>"));
  end ArraysAndDefaults;

  class Messages "Messages"
    extends Modelica.Icons.Information;
    annotation (Documentation(info="<html>
<p>
Every problem stops the simulation, or its translation, through the tool's error report with
one of the messages below; <i>file</i> is the file name as the model gave it.
</p>
<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">
<tr><th>Message</th><th>Meaning</th></tr>
<tr><td><code>Error: Cannot read &quot;<i>file</i>&quot;</code></td>
  <td>The file does not exist, cannot be opened or cannot be read, or it is too large: a file
  of 2 GiB or more, JSON or INI, or a device or pipe that delivers as much without end. Check
  the path; a relative path counts from the folder in which the simulation runs.</td></tr>
<tr><td><code>Error: &quot;<i>file</i>&quot; is not valid JSON: line <i>L</i>, column
  <i>C</i>: <i>reason</i></code></td>
  <td>Standard JSON, the default form: the text is not JSON at line <i>L</i>, column <i>C</i>,
  both counted from 1 as an editor counts them (a column in characters). The reason says what
  was found, for example <code>expected ',' or '}' after an object member</code> for a missing
  comma, <code>expected a member name in double quotes</code> after a trailing comma or a
  single quote, <code>line break in a string</code>, <code>the document is empty</code> for an
  empty file or one of comments only, or <code>invalid UTF-8 (the text must be saved as
  UTF-8)</code>.</td></tr>
<tr><td><code>Cannot parse file &quot;<i>file</i>&quot;</code></td>
  <td>JSON in the reader's dialect only: the file holds no object or array, for example it is
  empty or holds only comments.</td></tr>
<tr><td><code>Parser error: <i>code</i> in line <i>line</i></code></td>
  <td>JSON in the reader's dialect only: the text cannot be read, see the codes below. Lines
  count from 0: line 0 is the first line of the file, so add one for the line number an editor
  shows.</td></tr>
<tr><td><code>Memory allocation error</code></td>
  <td>The computer ran out of memory while reading the file or a value.</td></tr>
<tr><td><code>Error: &quot;<i>file</i>&quot; is saved as UTF-16; save it as UTF-8</code></td>
  <td>JSON in the reader's dialect, and INI: the file starts with a UTF-16 byte-order mark or
  has a NUL byte beside each character, as an editor writes it when told to save as
  &quot;Unicode&quot;. Save it again as UTF-8. A standard JSON file gives
  <code>Error: &quot;<i>file</i>&quot; is not valid JSON: line 1, column 1: the file is saved
  as UTF-16; save it as UTF-8</code>.</td></tr>
<tr><td><code>Error: &quot;<i>file</i>&quot; is saved as UTF-32; save it as UTF-8</code></td>
  <td>The same for a file saved as UTF-32, with four bytes to each character.</td></tr>
<tr><td><code>Error: &quot;<i>file</i>&quot; is nested more than 1000 levels deep</code></td>
  <td>Standard JSON: more than 1000 objects and arrays are open at once somewhere in the file.
  No parameter file needs that many; the limit keeps the memory a file can ask for within a
  few times its size.</td></tr>
<tr><td><code>Error when reading element &quot;<i>path</i>&quot; from file
  &quot;<i>file</i>&quot;</code></td>
  <td>JSON: the path names no value. A name is misspelt, the path stops at an object, or it
  goes on past a value.</td></tr>
<tr><td><code>Error when reading element &quot;<i>path</i>&quot; from file
  &quot;<i>file</i>&quot;: the string holds a NUL character (\\u0000)</code></td>
  <td>Standard JSON: the string at the path holds the character U+0000, written
  <code>\\u0000</code>, which no getter can hand on without cutting the text short.</td></tr>
<tr><td><code>Error when reading empty section from file &quot;<i>file</i>&quot;</code></td>
  <td>INI: the section was left out (or is empty), but the file has no entries before its
  first header.</td></tr>
<tr><td><code>Error when reading section &quot;<i>section</i>&quot; from file
  &quot;<i>file</i>&quot;</code></td>
  <td>INI: the file has no header with this name. Check blanks inside the brackets and upper
  and lower case.</td></tr>
<tr><td><code>Error when reading key &quot;<i>key</i>&quot; from file
  &quot;<i>file</i>&quot;</code></td>
  <td>INI: the section exists but holds no such key. The message does not name the
  section.</td></tr>
<tr><td><code>Error when reading double value &quot;<i>value</i>&quot; from file
  &quot;<i>file</i>&quot;</code></td>
  <td><code>getReal</code>: the value is not wholly a decimal number, for example
  <code>3,5</code>, <code>1450 rpm</code> or <code>true</code>; <code>inf</code>,
  <code>nan</code> and hexadecimal forms are not numbers either, on every platform.</td></tr>
<tr><td><code>Error when reading int value &quot;<i>value</i>&quot; from file
  &quot;<i>file</i>&quot;</code></td>
  <td><code>getInteger</code>: the value is not wholly an integer, for example
  <code>2.0</code> or <code>1e3</code>.</td></tr>
<tr><td><code>Error when reading boolean value &quot;<i>value</i>&quot; from file
  &quot;<i>file</i>&quot;</code></td>
  <td><code>getBoolean</code>: the value is none of the Boolean words, for example
  <code>yes!</code>, or in JSON <code>1</code>.</td></tr>
<tr><td><code>Error when reading double value &quot;<i>value</i>&quot; at
  &quot;<i>element</i>&quot; from file &quot;<i>file</i>&quot;</code>,<br>
  <code>Error when reading int value &quot;<i>value</i>&quot; at
  &quot;<i>element</i>&quot; from file &quot;<i>file</i>&quot;</code>,<br>
  <code>Error when reading boolean value &quot;<i>value</i>&quot; at
  &quot;<i>element</i>&quot; from file &quot;<i>file</i>&quot;</code></td>
  <td>An element of an array, an INI list or a table does not convert, as for the single
  values above; <i>element</i> names it: <code>curve[1]</code>, <code>pump.curve[2][0]</code>,
  <code>/curve/1</code> after a JSON Pointer, or for an INI list its key and the element's
  place, <code>speeds[0]</code>. Elements count from 0.</td></tr>
<tr><td><code>Error when reading array &quot;<i>path</i>&quot; from file
  &quot;<i>file</i>&quot;: no storage for the values (a null pointer)</code></td>
  <td>Only from C code that calls the libraries itself: an array getter was given no place
  for its values (a null pointer) where values were to be written.</td></tr>
<tr><td><code>The table of Modelica utility functions (KV_ModelicaUtilities) lacks
  <i>names</i></code></td>
  <td>Only from C code that hands the libraries its own utility functions: the table it gave
  is not whole, and the file object is not made (see
  <a href=\"modelica://KVReader.UsersGuide.Tools\">Simulation tools</a>).</td></tr>
<tr><td><code>Error when reading array &quot;<i>path</i>&quot; from file
  &quot;<i>file</i>&quot;</code></td>
  <td>JSON: the path names something that is not an array, a row of a table is not an array,
  or the file was read in the reader's dialect, which keeps no arrays.</td></tr>
<tr><td><code>Error when reading array &quot;<i>name</i>&quot; from file
  &quot;<i>file</i>&quot;: <i>k</i> elements, <i>n</i> expected</code></td>
  <td>The array, the INI list, the table or one of its rows (<code>pump.curve[1]</code>) holds
  <i>k</i> elements where the model asked for <i>n</i>. Check the size given to the getter, or
  translate the model again after a change of the file's size.</td></tr>
<tr><td><code>Error when reading table &quot;<i>name</i>&quot; from file
  &quot;<i>file</i>&quot;: <i>reason</i></code></td>
  <td>A table cannot be made from the values at <i>name</i>, or a lookup in it is refused; the
  reason names the row or the column, for example <code>the abscissa decreases at row
  3</code>.</td></tr>
</table>

<h4>Parser error codes of the reader's dialect</h4>
<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">
<tr><th>Code</th><th>Meaning</th><th>Smallest example</th></tr>
<tr><td>1</td><td>A member ends while a quoted text is still open: a line break inside a
  quoted value, a missing closing quote, or a comma directly before a closing quote.</td>
  <td><code>{&quot;a&quot;: &quot;x,&quot;}</code></td></tr>
<tr><td>2</td><td>A comma outside a value that is followed neither by a line break nor by a
  quoted text, typically an array of numbers on one line.</td>
  <td><code>{&quot;v&quot;: [1, 2]}</code></td></tr>
<tr><td>4</td><td>A quoted text that does not follow a comma, a colon, <code>{</code> or
  <code>[</code>: two members without a comma between them, a quote inside a value, or a brace
  or bracket inside a quoted text.</td>
  <td><code>{&quot;a&quot;: 1 &quot;b&quot;: 2}</code></td></tr>
<tr><td>5</td><td>More than 32 objects and arrays open at once.</td>
  <td>33 nested objects</td></tr>
</table>

<h4>On the standard error output</h4>
<p>
The JSON reader also writes two lines to the standard error output of the simulation, where
the tool may or may not show them, both for files read in its dialect:
</p>
<ul>
<li><code>Error: stack overflow</code> comes with <code>Parser error: 5</code>: too many
  objects and arrays open at once.</li>
<li><code>Error: stack underflow</code>: a closing brace or bracket too many. It stops nothing
  and the file is read on, but the outermost object ends at that brace, so the members after
  it seem to be missing (see <a href=\"modelica://KVReader.UsersGuide.JSONFiles\">JSON
  files</a>).</li>
</ul>
</html>"));
  end Messages;

  class ArraySizes "Values that size arrays"
    extends Modelica.Icons.Information;
    annotation (Documentation(info="<html>
<p>
A parameter that sizes an array, or that decides the structure of a model in another way, must
be known when the model is translated. Give it <code>annotation(Evaluate=true)</code>:
</p>
<pre>
<b>parameter</b> Integer stages(min=1) = KVReader.JSON.getInteger(file, &quot;sensor.stages&quot;)
  <b>annotation</b> (Evaluate=true);
Modelica.Blocks.Continuous.FirstOrder sensor[stages](<b>each</b> T=0.1);
</pre>
<p>
The tool then makes the file object and reads the value while it translates the model, so the
file must be there at that time, and a problem with the file is reported by the translation.
The value is built into the translated model: after a change in the file, translate the model
again. Values that do not size anything are read when the simulation starts, so a changed file
takes effect with the next simulation, unless the tool decides to evaluate them during the
translation as well. Sizes of arrays and tables read with
<a href=\"modelica://KVReader.JSON.getArraySize\">getArraySize</a> and
<a href=\"modelica://KVReader.JSON.getMatrixSize\">getMatrixSize</a> work the same way (see
<a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and defaults</a>).
</p>
<p>
The <a href=\"modelica://KVReader.Examples\">Examples</a> use the portable ways below
instead: <a href=\"modelica://KVReader.Examples.HeatingLoopJSON\">HeatingLoopJSON</a> and
<a href=\"modelica://KVReader.Examples.ConveyorDriveINI\">ConveyorDriveINI</a> a largest
number of sensor stages, <a href=\"modelica://KVReader.Examples.PumpCurveJSON\">PumpCurveJSON</a>
an exact size of the pump's curve.
</p>

<h4>Tools that do not read files while they translate</h4>
<p>
<b>This way does not work in every tool.</b> The Modelica language lets a tool refuse to call
the functions of an external object, such as a <code>JSONFile</code>, while it translates a
model: <code>Evaluate=true</code> asks for the value, but a tool may leave the parameter to be
computed when the simulation starts, and then cannot size an array with it. Such a tool stops
the translation with a message that a size or a parameter cannot be evaluated. A model meant
for every tool therefore fixes its sizes in the model and reads only values from the file.
</p>
<p>
<b>A largest size in the model.</b> The model is built for at most so many elements, reads how
many the file holds as an ordinary parameter, and checks that number when the simulation
starts:
</p>
<pre>
<b>constant</b> Integer maxStages = 8 &quot;Most sensor stages the model takes&quot;;
<b>parameter</b> Integer stages(min=1, max=maxStages) =
  KVReader.JSON.getInteger(file, &quot;sensor.stages&quot;) &quot;Sensor stages in use&quot;;
Modelica.Blocks.Continuous.FirstOrder sensor[maxStages](<b>each</b> T=0.1);
<b>initial equation</b>
  <b>assert</b>(stages &gt;= 1 <b>and</b> stages &lt;= maxStages, &quot;sensor.stages is &quot; + String(stages)
    + &quot;, the model takes 1 to &quot; + String(maxStages));
<b>equation</b>
  <b>for</b> i <b>in</b> 1:maxStages - 1 <b>loop</b>
    <b>connect</b>(sensor[i].y, sensor[i + 1].u);
  <b>end for</b>;
  controlError.u2 = sensor[stages].y;  // the output of the last stage in use
</pre>
<p>
The values of a JSON array go into such an array element by element, by their paths, and the
elements that the file does not fill get a value of the model:
</p>
<pre>
<b>constant</b> Integer maxLevels = 10 &quot;Most set points the model takes&quot;;
<b>parameter</b> Integer n = KVReader.JSON.getArraySize(file, &quot;setpoint.levels&quot;)
  &quot;Set points in the file&quot;;
<b>parameter</b> Real levels[maxLevels] = {<b>if</b> i &lt;= n <b>then</b>
  KVReader.JSON.getReal(file, &quot;setpoint.levels[&quot; + String(i - 1) + &quot;]&quot;) <b>else</b> 0
  <b>for</b> i <b>in</b> 1:maxLevels} &quot;The file's set points, then zeros&quot;;
<b>initial equation</b>
  <b>assert</b>(n &lt;= maxLevels, &quot;setpoint.levels holds &quot; + String(n)
    + &quot; values, the model takes at most &quot; + String(maxLevels));
</pre>
<p>
<b>An exact size in the model.</b> Where the size is part of the model's design, as for a
table block's characteristic curve, write it into the model and give it to the getter. The
getter checks it against the file when the simulation starts and stops with
<code>Error when reading array &quot;pump.curve&quot; from file &quot;<i>file</i>&quot;: 5
elements, 6 expected</code> when they differ:
</p>
<pre>
<b>parameter</b> Real curve[6, 2] = KVReader.JSON.getRealMatrix(file, &quot;pump.curve&quot;, 6, 2);
<b>parameter</b> Real gains[3] = KVReader.INI.getRealArray(file, &quot;gains&quot;, 3, &quot;controller&quot;);
</pre>
</html>"));
  end ArraySizes;

  class PureFunctions "Pure functions"
    extends Modelica.Icons.Information;
    annotation (Documentation(info="<html>
<p>
Modelica asks every external function to be declared <code>pure</code> (its result depends only
on its inputs, and it may be called as often or as rarely as the tool likes) or
<code>impure</code> (it has effects, and it may only be called where they are expected). The
functions of this package are declared as follows.
</p>
<ul>
<li><b>The getters are pure.</b> Their result depends only on the file object and the name
  asked for, and the content of a file object never changes after it was made: the file is read
  once, by the constructor. A getter may stop the simulation with a message; a pure function is
  allowed to fail. A tool may call a getter once and reuse the result, or call it again; the
  answer is the same.</li>
<li><b>The constructors are pure.</b> A constructor reads a file, but its result stands for the
  content of that file, which must not change while a model is translated and simulated. Only a
  pure constructor lets the tool make the object when it translates the model: a parameter
  bound to an impure call is computed during the initialization of the simulation, so nothing
  read through it could size an array (see
  <a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size arrays</a>).</li>
<li><b>The destructors are impure.</b> A destructor has no result and only releases the memory
  of the object; the tool calls it when the model is done.</li>
</ul>
<p>
The getters of one file object may run at the same time on several threads, and give what one
thread would (see <a href=\"modelica://KVReader.UsersGuide.Tools\">Simulation tools</a>).
Separate file objects share nothing.
</p>
</html>"));
  end PureFunctions;

  class Tools "Simulation tools"
    extends Modelica.Icons.Information;
    annotation (Documentation(info="<html>
<h4>Which library a tool takes</h4>
<p>
The tool chooses by itself from <code>Resources/Library</code>; nothing in a model changes.
</p>
<ul>
<li>On Linux a tool that simulates the model takes <code>libKV_JsonReader.so</code> and
  <code>libKV_IniReader.so</code> from <code>linux64</code> (on other processors than x86-64
  from the folder named after the architecture, such as <code>aarch64-linux</code>). They need nothing but the C
  library. A tool that exports the model (an FMU, say) and links it into the model's own
  shared object takes <code>libKV_JsonReader.a</code> and <code>libKV_IniReader.a</code>
  from the same folder: the model then carries its own copy of the readers and needs no
  further file to run elsewhere.</li>
<li>On Windows a tool that loads DLLs, or links a model with import libraries, takes
  <code>KV_JsonReader.dll</code> and <code>KV_IniReader.dll</code> from <code>win64</code>
  (with <code>KV_JsonReader.lib</code> and <code>KV_IniReader.lib</code>). They need nothing
  beyond Windows itself: no <code>ModelicaExternalC.dll</code> or other DLL of the tool.
  A tool that compiles the model with a GCC-compatible compiler (MinGW) and links it into one
  program takes <code>libKV_JsonReader.a</code> and <code>libKV_IniReader.a</code>
  instead.</li>
</ul>

<h4>Whose messages</h4>
<p>
When a file object is made, <code>KVReader.JSONFile</code> and <code>KVReader.INIFile</code>
hand the library the model's own <code>ModelicaError</code>, <code>ModelicaFormatError</code>
and <code>ModelicaAllocateString</code>, through the header <code>KV_ModelicaUtilities.h</code>
that the tool compiles into the model. Every message about that file, and every string read
from it, goes to the model that made it, on every platform and in every tool. This holds when
one process runs several models: two FMUs exported by one tool and simulated side by side by
one importer share one copy of each library, and still each FMU's messages appear in its own
log and stop its own simulation.
</p>

<h4>Several threads</h4>
<p>
Any number of threads may read one file object at once: a tool that evaluates a model's
initial equations on several cores, or a host that shares one object between instances, reads
the same values as one thread would. Making and releasing the object stay the owner's.
</p>

<h4>C code that calls the libraries itself</h4>
<p>
External C code of another library may call the libraries' functions directly. The
constructors <code>KV_createJSON</code> and <code>KV_createINI</code> take no utility
functions and use those of the simulation process: on Linux those that the program exports,
on Windows those that the program's executable exports, or else those of a
<code>ModelicaExternalC.dll</code> that the tool has loaded. Where the process has none, as
when an importer that defines none runs FMUs that keep theirs to themselves, the file is still
read, but the first message, or the first string read, ends the whole simulation process: the
message is written to standard error, and the process ends with exit status 1. And where
several models share a process that exports the functions, the messages of every model go to
that one set of functions. Such code should therefore make its file objects with
<code>KV_createJSONWithUtilities</code> and <code>KV_createINIWithUtilities</code>, or call
<code>KV_createJSONForModel</code> and <code>KV_createINIForModel</code> after including
<code>KV_JsonReader.h</code> or <code>KV_IniReader.h</code> and then
<code>KV_ModelicaUtilities.h</code>, as the package's constructors do.
</p>

<h4>FMUs</h4>
<p>
An FMU must make every file object through the table of utility functions
(<code>KV_ModelicaUtilities</code>, in <code>KV_UtilityTable.h</code>), never with the plain
constructors: an FMU has no process of its own whose functions the plain constructors could
use. The table takes a <code>context</code> pointer and three functions that receive it
(<code>errorWithContext</code>, <code>formatErrorWithContext</code>,
<code>allocateStringWithContext</code>); with the FMU's instance as the context, each message
reaches the logger of the instance that caused it, with no global or thread-local variable in
the FMU. A table is taken whole or not at all: one that lacks a function is refused through its
own error function with a message that names what is missing, and one with no error function
at all gives no file object (a null handle). A library inside a model never ends the process
and never falls back to functions of the importer.
</p>
<pre>
static void instanceError(void* context, const char* message)
{
    ModelInstance* instance = context;
    char text[1024];
    snprintf(text, sizeof text, &quot;%s&quot;, message);
    text[strcspn(text, &quot;\\n&quot;)] = '\\0';  /* the logger adds its own line break */
    instance-&gt;logger(instance-&gt;environment, instance-&gt;name, fmi3Error, &quot;KVReader&quot;, text);
    longjmp(instance-&gt;catchPoint, 1);    /* back into the FMI function that called */
}
</pre>
<p>
The formatting and string functions follow the same pattern; the full example is in
<code>doc/tools.md</code> of the source distribution. The static libraries
(<code>libKV_JsonReader.a</code>, <code>libKV_IniReader.a</code>) keep every name of theirs
inside the FMU's binary on Linux and Windows, so an FMU built with
<code>-fvisibility=hidden</code> exports only its own functions.
</p>
</html>"));
  end Tools;

  class ReleaseNotes "Release notes"
    extends Modelica.Icons.ReleaseNotes;
    annotation (Documentation(info="<html>
<h4>Version 0.1.0 (2027-01-03)</h4>
<p>
The first version. It brings:
</p>
<ul>
<li>The file objects <a href=\"modelica://KVReader.JSONFile\">JSONFile</a> and
  <a href=\"modelica://KVReader.INIFile\">INIFile</a>: a file is read once, when the object is
  made. A JSON file is read as standard JSON unless its form names the reader's own dialect
  (<a href=\"modelica://KVReader.UsersGuide.JSONForms\">JSON forms</a>).</li>
<li>Real numbers, integers, Booleans and texts read by dotted path, <code>[n]</code> index or
  JSON Pointer from JSON files and by key and section from INI files, each with an optional
  default for a name that a file may leave out; <code>hasValue</code> and
  <code>hasSection</code>, which never stop a simulation.</li>
<li>Arrays of JSON files and lists of INI files read whole with their size, and JSON tables
  read as matrices for the table blocks of the Modelica Standard Library.</li>
<li>One message for every problem, naming the file and the value
  (<a href=\"modelica://KVReader.UsersGuide.Messages\">Messages</a>).</li>
<li>The libraries for Linux and 64-bit Windows, each shared and static; every message goes to
  the model that made the file object, also when one process runs several models, and any
  number of threads may read one file object at once.</li>
<li>The command-line tool <code>kvread</code>, which reads a value as a model does and checks
  a file for what is probably not meant.</li>
</ul>
<p>
<b>Changed for models written before this version was completed.</b> The array functions of
<a href=\"modelica://KVReader.INI\">KVReader.INI</a> (<code>getRealArray</code>,
<code>getIntegerArray</code>, <code>getBooleanArray</code>, <code>getStringArray</code>) take
the number of elements before the section: <code>getRealArray(file, key, n, section)</code>,
with the section last and optional, so that <code>getRealArray(file, &quot;levels&quot;,
3)</code> reads a list before the first header. A call that gives the section before
<code>n</code> by position, <code>getRealArray(file, &quot;levels&quot;, &quot;setpoint&quot;,
3)</code>, no longer type-checks: write <code>getRealArray(file, &quot;levels&quot;, 3,
&quot;setpoint&quot;)</code>. Calls that name their inputs read as before.
</p>
</html>"));
  end ReleaseNotes;

  class Contact "Contact"
    extends Modelica.Icons.Contact;
    annotation (Documentation(info="<html>
<p>
KVReader is written and kept by The KVReader developers. Report a problem or ask a question
through the issue tracker of the KVReader repository. For a file that does not read as
expected, add the output of <code>kvread check <i>file</i></code>, the message the simulation
stopped with, and the version of the package (<code>KVReader</code>'s <code>version</code>
annotation, also <code>kvread --version</code>).
</p>
</html>"));
  end Contact;

  annotation (DocumentationClass=true, Documentation(info="<html>
<p>
KVReader reads model parameters from JSON and INI files. This guide tells
</p>
<ul>
<li><a href=\"modelica://KVReader.UsersGuide.GettingStarted\">Getting started</a>: how to
  install the package and read a parameter;</li>
<li><a href=\"modelica://KVReader.UsersGuide.JSONForms\">JSON forms</a>: standard JSON and
  the reader's own dialect side by side;</li>
<li><a href=\"modelica://KVReader.UsersGuide.JSONFiles\">JSON files</a> and
  <a href=\"modelica://KVReader.UsersGuide.INIFiles\">INI files</a>: which parts of a file are
  read and which are not;</li>
<li><a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and defaults</a>:
  JSON arrays and matrices, INI lists, tables of any length for curves and time series and when
  to use which, Booleans, whether a name is there, and defaults for names that a file may leave
  out;</li>
<li><a href=\"modelica://KVReader.UsersGuide.Messages\">Messages</a>: every message the readers
  give and what it means;</li>
<li><a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size arrays</a>: why
  they need <code>Evaluate=true</code>, and the portable way for tools that do not read files
  while they translate a model;</li>
<li><a href=\"modelica://KVReader.UsersGuide.PureFunctions\">Pure functions</a>: why the
  functions are declared pure or impure;</li>
<li><a href=\"modelica://KVReader.UsersGuide.Tools\">Simulation tools</a>: which library a
  tool takes on each platform, and whose messages are whose when one process runs several
  models;</li>
<li><a href=\"modelica://KVReader.UsersGuide.ReleaseNotes\">Release notes</a>: what each
  version brought;</li>
<li><a href=\"modelica://KVReader.UsersGuide.Contact\">Contact</a>: whom to ask.</li>
</ul>
</html>"));
end UsersGuide;
